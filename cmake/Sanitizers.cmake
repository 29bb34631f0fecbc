# Instrumented builds.
#   TELVARO_SANITIZE  AddressSanitizer + UndefinedBehaviorSanitizer for the whole
#                     tree; any report stops the program (scripts/test-sanitizers.sh).
#   TELVARO_FUZZ      libFuzzer targets in fuzz/ (clang only); the libraries they
#                     call are instrumented for coverage as well (scripts/fuzz.sh).

option(TELVARO_SANITIZE "Build everything with ASan and UBSan" OFF)
option(TELVARO_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

set(TELVARO_SANITIZER_FLAGS
  -fsanitize=address,undefined
  -fno-sanitize-recover=all
  -fno-omit-frame-pointer)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # A double too large for the integer it is converted to; GCC leaves this
  # check out of "undefined" (clang has it there).
  list(APPEND TELVARO_SANITIZER_FLAGS -fsanitize=float-cast-overflow)
endif()

# Code that must know it runs under AddressSanitizer (which reserves terabytes
# of address space and makes every stack frame larger) tests this macro: GCC
# and clang announce the sanitizer each in its own way.
if(TELVARO_SANITIZE OR TELVARO_FUZZ)
  add_compile_definitions(TELVARO_ADDRESS_SANITIZER)
endif()

if(TELVARO_SANITIZE)
  add_compile_options(${TELVARO_SANITIZER_FLAGS})
  add_link_options(${TELVARO_SANITIZER_FLAGS})
endif()

if(TELVARO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TELVARO_FUZZ needs clang: configure with CXX=clang++ CC=clang")
  endif()
  # Coverage hooks in every library; only the fuzz targets link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link ${TELVARO_SANITIZER_FLAGS})
  add_link_options(${TELVARO_SANITIZER_FLAGS})
endif()
