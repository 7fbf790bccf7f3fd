// Overflows a signed integer: UndefinedBehaviorSanitizer must stop the program.
#include <climits>
#include <cstdio>

int main(int argc, char**) {
    volatile int big = INT_MAX - 1 + argc;  // INT_MAX, unknown to the optimiser
    int sum = big + argc;
    std::printf("%d\n", sum);
    return 0;
}
