# Helpers shared by every layer, test folder and benchmark.

set(TOVIK_WARNINGS -Wall -Wextra)

if(TOVIK_SANITIZE)
  set(TOVIK_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
  add_compile_options(${TOVIK_SANITIZE_FLAGS})
  add_link_options(${TOVIK_SANITIZE_FLAGS})
endif()

# A fuzzing build instruments every layer for libFuzzer's coverage; only the
# fuzz targets link libFuzzer itself (fuzz/CMakeLists.txt).
if(TOVIK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TOVIK_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++)")
  endif()
  set(TOVIK_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
  add_compile_options(${TOVIK_FUZZ_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

# tovik_layer(<target> [DIR <dir>] [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# Builds every .cpp/.c below <dir> (default: the current source folder), leaving
# out subfolders that have a CMakeLists.txt of their own, into a static library. Headers are included by their path from the project root,
# e.g. "foundation/ColourValue.h".
function(tovik_layer target)
  cmake_parse_arguments(L "" "DIR" "DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT L_DIR)
    set(L_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${L_DIR}/*.cpp ${L_DIR}/*.c)
  # A subfolder with a CMakeLists.txt of its own is a layer of its own.
  file(GLOB_RECURSE nested_lists CONFIGURE_DEPENDS ${L_DIR}/*/CMakeLists.txt)
  foreach(nested IN LISTS nested_lists)
    get_filename_component(nested_dir ${nested} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${nested_dir}/")
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${target} PRIVATE ${TOVIK_WARNINGS})
    target_link_libraries(${target} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${L_DEPS})
  endif()
endfunction()

# tovik_test(<name> [DIR <dir>] LIBS <targets...> [LABELS <labels...>]
#            [RESOURCE_LOCK <locks...>] [ENVIRONMENT <VAR=value...>])
# One GoogleTest executable from every .cpp below <dir> (default: the current
# source folder), leaving out subfolders that have a CMakeLists.txt of their
# own; each test case becomes a CTest test.
function(tovik_test name)
  cmake_parse_arguments(T "" "DIR" "LIBS;LABELS;RESOURCE_LOCK;ENVIRONMENT" ${ARGN})
  if(NOT T_DIR)
    set(T_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  # A subfolder with a CMakeLists.txt of its own builds its own tests.
  file(GLOB_RECURSE nested_lists CONFIGURE_DEPENDS ${T_DIR}/*/CMakeLists.txt)
  foreach(nested IN LISTS nested_lists)
    get_filename_component(nested_dir ${nested} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${nested_dir}/")
  endforeach()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TOVIK_WARNINGS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(props "")
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  if(T_RESOURCE_LOCK)
    list(APPEND props RESOURCE_LOCK "${T_RESOURCE_LOCK}")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ${props})
  if(T_ENVIRONMENT)
    # The discovery script splits a list of variables into properties of
    # their own, so only the first variable would be set: a script read
    # after the discovered tests gives each of them the whole list.
    set(environment_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
    file(WRITE ${environment_script}
      "if(${name}_TESTS)\n"
      "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${T_ENVIRONMENT}]==])\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_script})
  endif()
endfunction()

# tovik_bench(<name> LIBS <targets...>): one Google Benchmark executable from
# every .cpp in the current source folder.
function(tovik_bench name)
  cmake_parse_arguments(B "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TOVIK_WARNINGS})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# tovik_add_subfolders(): adds each subfolder of the current source folder
# that has a CMakeLists.txt (one back-end, stand-in or test folder each).
function(tovik_add_subfolders)
  file(GLOB subdirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir IN LISTS subdirs)
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      get_filename_component(leaf ${dir} NAME)
      add_subdirectory(${leaf})
    endif()
  endforeach()
endfunction()
