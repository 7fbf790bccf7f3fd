// Reads one element past a heap allocation: AddressSanitizer must stop the program.
#include <cstdio>
#include <memory>

int main(int argc, char**) {
    auto values = std::make_unique<int[]>(4);
    volatile int index = 3 + argc;  // 4: one past the end, unknown to the optimiser
    std::printf("%d\n", values[index]);
    return 0;
}
