# Common compile options every target links.
add_library(nook_options INTERFACE)
target_compile_features(nook_options INTERFACE cxx_std_20)
target_compile_options(nook_options INTERFACE
    -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual)
# Debug information and file names in messages name the checkout's files relative to it, so the program
# carries no folder of the machine it was built on.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
target_compile_definitions(nook_options INTERFACE
    QT_DISABLE_DEPRECATED_UP_TO=0x060400
    QT_NO_EMIT
    NOOK_INSTALL_DATADIR="${CMAKE_INSTALL_FULL_DATADIR}/nookling")

# The test build: a memory fault or undefined behaviour ends the process, so it fails its test.
if(NOOK_SANITIZE)
    target_compile_options(nook_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
        # GCC's flow analysis sees uninitialised members in Qt's moved-from containers once ASan is in.
        $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
    target_link_options(nook_options INTERFACE -fsanitize=address,undefined)
endif()
