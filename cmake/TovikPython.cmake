# Debian's CPython 3.11, embedded statically. The top-level CMakeLists.txt pins
# Python3_ROOT_DIR=/usr and Python3_FIND_STRATEGY=LOCATION before anything is
# found, so another Python earlier on PATH is never picked up.
include_guard(GLOBAL)

find_package(Python3 3.11 EXACT REQUIRED COMPONENTS Interpreter Development.Module)

# The interpreter's headers and where its standard library lies; no library,
# since only executables link the interpreter (tovik_link_python).
if(NOT TARGET tovik_python_headers)
  add_library(tovik_python_headers INTERFACE)
  target_include_directories(tovik_python_headers SYSTEM INTERFACE ${Python3_INCLUDE_DIRS})
  target_compile_definitions(tovik_python_headers INTERFACE
    TOVIK_PYTHON_STDLIB="${Python3_STDLIB}"
    TOVIK_PYTHON_DYNLOAD="${Python3_STDLIB}/lib-dynload")
endif()

# The embedded interpreter keeps some of its own allocations until exit: the
# environment of every test executable that starts it. A cache entry, so that
# each test folder sees it whatever the order the folders are read in.
set(TOVIK_PYTHON_TEST_ENV
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/pyshim/lsan.supp:print_suppressions=0:fast_unwind_on_malloc=0"
  CACHE INTERNAL "Test environment for executables that embed the interpreter")

set(TOVIK_PYTHON_STATIC_LIB
  /usr/lib/python3.11/config-3.11-x86_64-linux-gnu/libpython3.11-pic.a
  CACHE FILEPATH "Position-independent static CPython library linked into executables")

# Exports exactly the interpreter's C API, so extension modules built for
# CPython 3.11 (not linked to libpython) resolve against the executable, and
# nothing of the engine.
file(WRITE ${CMAKE_BINARY_DIR}/tovik-pyapi.dynlist "{ Py*; _Py*; };\n")

# tovik_link_python(<executable>): links the whole static interpreter into the
# executable and exports its API.
# Usable from any folder: include_guard keeps this file from running twice, so
# the function refers to nothing but global names.
function(tovik_link_python target)
  set(dynlist ${CMAKE_BINARY_DIR}/tovik-pyapi.dynlist)
  target_link_libraries(${target} PRIVATE tovik_python_headers
    "-Wl,--whole-archive" ${TOVIK_PYTHON_STATIC_LIB} "-Wl,--no-whole-archive"
    expat z m dl Threads::Threads util)
  target_link_options(${target} PRIVATE "-Wl,--dynamic-list=${dynlist}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${dynlist})
endfunction()
