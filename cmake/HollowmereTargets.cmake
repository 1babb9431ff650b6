# How our targets are made. Every library of a layer comes from hollowmere_add_library and every test
# binary from hollowmere_add_test (tests/CMakeLists.txt); both pass through hollowmere_build_settings, so
# that what keeps the build quick applies to each new target by itself:
# - unity builds: a target's sources compile in batches, one compiler run per batch, so the headers
#   and the inline code they share are compiled once per batch instead of once per file. Names at file
#   scope, anonymous namespaces included, must therefore differ between the sources of one target;
#   a target that cannot be batched passes NO_UNITY.
# - precompiled headers: the Qt and GoogleTest headers that most sources of a window or test target
#   include are parsed once per target.
# - in the sanitizer trees, which exist to run the tests: line tables for debug information (all that
#   the sanitizers' reports use; root CMakeLists.txt), and the sources of tests and benches, which
#   drive the code under test but are not it, at -O1. The libraries keep the build type's level. Test
#   binaries are linked at a fixed address (-no-pie): each test runs in a process of its own, and a
#   position-independent binary spent most of its start relocating a million pointers of the
#   sanitizers' tables.

option(HOLLOWMERE_UNITY_BUILD "Compile each target's sources in batches" ON)
option(HOLLOWMERE_PRECOMPILED_HEADERS "Precompile the Qt and GoogleTest headers of window and test targets" ON)
set(HOLLOWMERE_UNITY_BATCH 8 CACHE STRING "Sources per batch of a unity build")

set(HOLLOWMERE_PCH_QT <QString> <QList> <QObject> <QEvent> <QWidget> <QDialog> <QLabel> <QPushButton>
    <QLineEdit> <QComboBox> <QCheckBox> <QBoxLayout> <QMenu> <QAction> <QPainter> <QTreeView> <QHeaderView>)
set(HOLLOWMERE_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)
set(HOLLOWMERE_PCH_QTEST <QTest> <QSignalSpy>)

# hollowmere_build_settings(target [QT] [TEST] [DRIVER] [NO_UNITY])
#   QT: a window target (Qt Widgets); TEST: a GoogleTest target; DRIVER: sources of a test or bench;
#   NO_UNITY: compile file by file.
function(hollowmere_build_settings target)
  cmake_parse_arguments(S "QT;TEST;DRIVER;NO_UNITY" "" "" ${ARGN})
  if(HOLLOWMERE_UNITY_BUILD AND NOT S_NO_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${HOLLOWMERE_UNITY_BATCH})
    # GCC takes a source included into a batch for a header and warns of each class that derives from
    # one in an anonymous namespace (test fixtures do); in a source of its own that is no fault.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  if(HOLLOWMERE_PRECOMPILED_HEADERS AND (S_QT OR S_TEST))
    set(headers "")
    if(S_QT)
      list(APPEND headers ${HOLLOWMERE_PCH_QT})
    endif()
    if(S_TEST)
      list(APPEND headers ${HOLLOWMERE_PCH_TEST})
    endif()
    if(S_QT AND S_TEST)
      list(APPEND headers ${HOLLOWMERE_PCH_QTEST})
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
  endif()
  if(HOLLOWMERE_SANITIZE AND S_DRIVER)
    target_compile_options(${target} PRIVATE -O1)
  endif()
endfunction()

# hollowmere_add_library(name [QT] [NO_UNITY] SOURCES ...): the static library of a layer, whose
# headers are included from the top of the tree.
function(hollowmere_add_library name)
  cmake_parse_arguments(L "QT;NO_UNITY" "" "SOURCES" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(HOLLOWMERE_THREAD_TESTS_ONLY)
    # The ThreadSanitizer tree builds only what the concurrency tests link.
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  set(options "")
  if(L_QT)
    list(APPEND options QT)
  endif()
  if(L_NO_UNITY)
    list(APPEND options NO_UNITY)
  endif()
  hollowmere_build_settings(${name} ${options})
endfunction()
