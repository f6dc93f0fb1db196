# The fuzz build: libFuzzer exists only in clang, and every library the targets link is
# instrumented for coverage and checked by AddressSanitizer and UndefinedBehaviorSanitizer.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "REELOUT_FUZZ needs clang and its libFuzzer (this compiler is "
                      "${CMAKE_CXX_COMPILER_ID}): configure with -DCMAKE_CXX_COMPILER=clang++, "
                      "or run scripts/fuzz.sh.")
endif()
option(REELOUT_FUZZ_COVERAGE "Fuzz targets with source coverage in place of the sanitizers" OFF)
if(REELOUT_FUZZ_COVERAGE)
  # Replaying the corpora for a coverage report: the lines reached, not the faults.
  add_compile_options(-fprofile-instr-generate -fcoverage-mapping)
  add_link_options(-fprofile-instr-generate)
else()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=all
                      -fsanitize-coverage-ignorelist=${CMAKE_SOURCE_DIR}/fuzz/plumbing.ignorelist)
  add_link_options(-fsanitize=address,undefined)
endif()
