# Compiler settings shared by every target of the project: link the interface
# target tabloria_options PRIVATE to get them.
add_library(tabloria_options INTERFACE)
target_compile_options(tabloria_options INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Wnull-dereference
    -Wformat=2 -Wimplicit-fallthrough)
target_compile_definitions(tabloria_options INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_DISABLE_DEPRECATED_BEFORE=0x060200)
if(TABLORIA_WERROR)
    target_compile_options(tabloria_options INTERFACE -Werror)
endif()
if(TABLORIA_SANITIZE)
    target_compile_options(tabloria_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(tabloria_options INTERFACE -fsanitize=address,undefined)
endif()
# The hardening Debian builds its packages with: stack protection, fortified C
# library calls where the optimiser knows the sizes, and a relocation table made
# read-only once every symbol is resolved at start. The sanitizer build brings its
# own instrumentation instead.
if(NOT TABLORIA_SANITIZE)
    target_compile_options(tabloria_options INTERFACE
        -fstack-protector-strong -fstack-clash-protection)
    # Control-flow protection exists on x86 only.
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
        target_compile_options(tabloria_options INTERFACE -fcf-protection)
    endif()
    # The C library refuses fortification without the optimiser.
    target_compile_definitions(tabloria_options INTERFACE
        $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
    target_link_options(tabloria_options INTERFACE LINKER:-z,relro LINKER:-z,now)
endif()
