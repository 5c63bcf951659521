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

# The tests see no font but these sans faces, whatever else this machine has, so every machine
# measures the same thing: DejaVu Sans (fonts-dejavu-core), the usual default face; Liberation
# Sans (fonts-liberation), the stand-in for Helvetica; and Lato (fonts-lato), the default face
# of a Debian system without DejaVu that has the build's packages. Each face gets a fontconfig
# file of its own, and `all` one with every face.
set(PELVANE_TEST_FACES dejavu liberation lato)
set(PELVANE_FACE_dejavu "DejaVu Sans")
set(PELVANE_FACE_liberation "Liberation Sans")
set(PELVANE_FACE_lato "Lato")
set(PELVANE_FONTS_DIR ${CMAKE_BINARY_DIR}/test-fonts)
# A fontconfig file with only the faces in `dirs`; fontconfig's own rules (aliases, the default
# face) apply, and its cache goes in the test's fresh XDG cache folder.
function(pelvane_write_fonts_conf file dirs)
  set(lines "")
  foreach(dir ${dirs})
    string(APPEND lines "  <dir>${dir}</dir>\n")
  endforeach()
  file(WRITE ${file}
    "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
    "${lines}  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n"
    "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n</fontconfig>\n")
endfunction()
function(pelvane_make_test_fonts)
  set(files_dejavu DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSans-Oblique.ttf DejaVuSans-BoldOblique.ttf)
  set(files_liberation LiberationSans-Regular.ttf LiberationSans-Bold.ttf LiberationSans-Italic.ttf
    LiberationSans-BoldItalic.ttf)
  set(files_lato Lato-Regular.ttf Lato-Bold.ttf Lato-Italic.ttf Lato-BoldItalic.ttf)
  set(all "")
  foreach(face ${PELVANE_TEST_FACES})
    set(dir ${PELVANE_FONTS_DIR}/${face})
    file(REMOVE_RECURSE ${dir})
    file(MAKE_DIRECTORY ${dir})
    foreach(font ${files_${face}})
      find_file(path ${font} PATHS /usr/share/fonts/truetype /usr/share/fonts
        PATH_SUFFIXES dejavu liberation liberation2 lato NO_DEFAULT_PATH NO_CACHE)
      if(path)
        file(CREATE_LINK ${path} ${dir}/${font} SYMBOLIC)
      else()
        # The tests then fail, naming the face they miss.
        message(WARNING "${font} not found: scripts/deps.sh installs the fonts the tests use")
      endif()
      unset(path)
    endforeach()
    pelvane_write_fonts_conf(${PELVANE_FONTS_DIR}/${face}.conf ${dir})
    list(APPEND all ${dir})
  endforeach()
  pelvane_write_fonts_conf(${PELVANE_FONTS_DIR}/all.conf "${all}")
endfunction()
pelvane_make_test_fonts()

# pelvane_add_test(NAME SOURCES a.cpp ... LIBS lib ... [TIMEOUT s] [LABELS l ...] [EACH_FACE])
# One Qt Test executable and its CTest entry, run offscreen with a fresh home folder and every
# test face. EACH_FACE: instead, one entry per face, NAME_<face>, where that face is the only
# one (the default face of the application), named in PELVANE_TEST_FONT.
function(pelvane_add_test name)
  cmake_parse_arguments(T "EACH_FACE" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE pelvane_options Qt6::Test ${T_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    PELVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    PELVANE_BUNDLE_DIR="${PELVANE_BUNDLE_DIR}")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(env "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8")
  if(ENABLE_ASAN)
    # Also read by the programs a test starts, so a report in a helper fails the test as well.
    list(APPEND env "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
  set(entries ${name})
  if(T_EACH_FACE)
    set(entries "")
    foreach(face ${PELVANE_TEST_FACES})
      list(APPEND entries ${name}_${face})
    endforeach()
  endif()
  foreach(entry ${entries})
    add_test(NAME ${entry}
      COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
        ${PROJECT_SOURCE_DIR}/tests/run_isolated.sh $<TARGET_FILE:${name}>)
    set(entry_env ${env} "FONTCONFIG_FILE=${PELVANE_FONTS_DIR}/all.conf")
    if(T_EACH_FACE)
      string(REPLACE "${name}_" "" face ${entry})
      set(entry_env ${env} "FONTCONFIG_FILE=${PELVANE_FONTS_DIR}/${face}.conf"
        "PELVANE_TEST_FONT=${PELVANE_FACE_${face}}")
    endif()
    # 77: every test function skipped (tests/run_isolated.sh); a skipped test is not a passed one.
    set_tests_properties(${entry} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${entry_env}"
      SKIP_RETURN_CODE 77)
    if(T_LABELS)
      set_tests_properties(${entry} PROPERTIES LABELS "${T_LABELS}")
    endif()
  endforeach()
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
