# Common compile options for every target of the project.
add_library(pelvane_options INTERFACE)
target_compile_features(pelvane_options INTERFACE cxx_std_20)
target_compile_options(pelvane_options INTERFACE -Wall -Wextra)
# CI builds with warnings as errors (scripts/build.sh); a local build only shows them.
option(PELVANE_WERROR "Treat compiler warnings as errors" OFF)
if(PELVANE_WERROR)
  target_compile_options(pelvane_options INTERFACE -Werror)
endif()
# A sanitizer report must fail the test that caused it, so nothing recovers from one.
set(PELVANE_SANITIZE address,undefined)
if(PELVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "PELVANE_FUZZ needs clang++ (libFuzzer): -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # The libraries are instrumented for coverage; only the fuzz executables link the driver.
  target_compile_options(pelvane_options INTERFACE -fsanitize=${PELVANE_SANITIZE},fuzzer-no-link
    -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(pelvane_options INTERFACE -fsanitize=${PELVANE_SANITIZE})
elseif(ENABLE_ASAN)
  target_compile_options(pelvane_options INTERFACE -fsanitize=${PELVANE_SANITIZE}
    -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(pelvane_options INTERFACE -fsanitize=${PELVANE_SANITIZE})
endif()

# pelvane_add_test(NAME SOURCES a.cpp ... LIBS lib ... [TIMEOUT s] [LABELS l ...])
# One Qt Test executable and its CTest entry, run offscreen with a fresh home folder.
function(pelvane_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE pelvane_options Qt6::Test ${T_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    PELVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    PELVANE_BUNDLE_DIR="${PELVANE_BUNDLE_DIR}")
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
      ${PROJECT_SOURCE_DIR}/tests/run_isolated.sh $<TARGET_FILE:${name}>)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(env "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8")
  if(ENABLE_ASAN)
    # Also read by the programs a test starts, so a report in a helper fails the test as well.
    list(APPEND env "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
  # 77: every test function skipped (tests/run_isolated.sh); a skipped test is not a passed one.
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}" SKIP_RETURN_CODE 77)
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# pelvane_add_area(NAME [EXCLUDE file ...] [LIBS target ...])
# One static library for the area in the calling folder (its .cpp and .h files, minus EXCLUDE),
# linking only the targets it names: the areas and parts whose interfaces it uses.
function(pelvane_add_area name)
  cmake_parse_arguments(A "" "" "EXCLUDE;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(file ${A_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "/${file}$")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC pelvane_options ${A_LIBS})
endfunction()
