# Shared precompiled headers. Each is compiled once per build, by a small target
# of its own, and reused by every target of its kind, chosen by what the target
# links:
#   GoogleTest and Qt Core   -> pch/testy_qt.h
#   GoogleTest without Qt    -> pch/testy.h
#   Qt Widgets               -> pch/okna.h (window libraries, programs, window tests)
# Qt Test stays out: its headers test macros Qt sets to each test's own folders.
# Targets of other kinds (the windowless libraries) get none, so they still
# never see a widget header. A target uses a header only when it is compiled
# with the same options as the header's target; GCC checks this and otherwise
# reads the header as text, so a mismatch costs time, never a wrong build.

set(TESSAVO_PCH ${CMAKE_CURRENT_LIST_DIR}/pch)

# Every library a target links, directly or through the libraries it links.
function(_tessavo_linkowane cel wynik)
  set(do_zrobienia ${cel})
  set(znane "")
  while(do_zrobienia)
    list(POP_FRONT do_zrobienia t)
    if(NOT TARGET ${t} OR t IN_LIST znane)
      continue()
    endif()
    list(APPEND znane ${t})
    get_target_property(alias ${t} ALIASED_TARGET)
    if(alias)
      list(APPEND do_zrobienia ${alias})
    endif()
    set(bezposrednie "")
    get_target_property(typ ${t} TYPE)
    if(t STREQUAL cel AND NOT typ STREQUAL "INTERFACE_LIBRARY")
      get_target_property(bezposrednie ${t} LINK_LIBRARIES)
    endif()
    get_target_property(interfejs ${t} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS bezposrednie interfejs)
      if(l MATCHES "^\\$<LINK_ONLY:(.+)>$")
        set(l ${CMAKE_MATCH_1})
      endif()
      if(l AND NOT l MATCHES "-NOTFOUND$" AND NOT l MATCHES "^\\$<")
        list(APPEND do_zrobienia ${l})
      endif()
    endforeach()
  endwhile()
  set(${wynik} ${znane} PARENT_SCOPE)
endfunction()

# The target that compiles one shared header.
function(_tessavo_dawca nazwa naglowek)
  if(NOT TARGET ${nazwa})
    add_library(${nazwa} STATIC ${TESSAVO_PCH}/pusty.cpp)
    target_link_libraries(${nazwa} PRIVATE ${ARGN})
    target_precompile_headers(${nazwa} PRIVATE ${TESSAVO_PCH}/${naglowek})
    set_target_properties(${nazwa} PROPERTIES AUTOMOC OFF)
  endif()
endfunction()

# Every library and executable defined under `katalog`, except the benchmarks
# and the clang fuzz targets.
function(_tessavo_cele katalog wynik)
  get_property(cele DIRECTORY ${katalog} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(podkatalogi DIRECTORY ${katalog} PROPERTY SUBDIRECTORIES)
  foreach(p IN LISTS podkatalogi)
    if(p STREQUAL "${PROJECT_SOURCE_DIR}/bench" OR p STREQUAL "${PROJECT_SOURCE_DIR}/fuzz")
      continue()
    endif()
    _tessavo_cele(${p} pod)
    list(APPEND cele ${pod})
  endforeach()
  set(${wynik} ${cele} PARENT_SCOPE)
endfunction()

# Gives every target of the project its shared header; called once, after the
# last add_subdirectory.
function(tessavo_prekompilowane_naglowki)
  _tessavo_cele(${PROJECT_SOURCE_DIR} cele)
  foreach(cel IN LISTS cele)
    get_target_property(typ ${cel} TYPE)
    if(NOT typ MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR cel MATCHES "^tessavo_pch_")
      continue()
    endif()
    _tessavo_linkowane(${cel} linkowane)
    set(dawca "")
    if("GTest::gtest" IN_LIST linkowane AND "Qt6::Core" IN_LIST linkowane)
      _tessavo_dawca(tessavo_pch_testy_qt testy_qt.h Qt6::Core GTest::gtest)
      set(dawca tessavo_pch_testy_qt)
    elseif("GTest::gtest" IN_LIST linkowane)
      _tessavo_dawca(tessavo_pch_testy testy.h GTest::gtest)
      set(dawca tessavo_pch_testy)
    elseif("Qt6::Widgets" IN_LIST linkowane)
      _tessavo_dawca(tessavo_pch_okna okna.h Qt6::Widgets)
      set(dawca tessavo_pch_okna)
    endif()
    if(dawca)
      target_precompile_headers(${cel} REUSE_FROM ${dawca})
    endif()
  endforeach()
endfunction()
