# Compiler settings shared by every target: identical floating-point results in every preset.
add_compile_options(
    -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough -Wundef
    -ffp-contract=off -fno-fast-math)
if(ENG_WERROR)
    add_compile_options(-Werror)
endif()
if(ENG_SANITIZE)
    set(ENG_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${ENG_SANITIZER_FLAGS})
    add_link_options(${ENG_SANITIZER_FLAGS})
endif()
