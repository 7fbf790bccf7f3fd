# lint.layers: the layer map in CONTRIBUTING.md shows the libraries of cmake/EngLibraries.cmake: their
# folders, what each uses and its outside packages (`--target layer_map` rewrites it).
# lint.docpaths: every path that the documents name exists.
# Each has a self-test that runs it on a small broken tree and expects it to fail.
get_property(libraries GLOBAL PROPERTY ENG_LIBRARIES)
set(layers "")
set(groups "")
foreach(lib IN LISTS libraries)
    get_property(dir GLOBAL PROPERTY ENG_DIR_${lib})
    get_property(deps GLOBAL PROPERTY ENG_DEPS_${lib})
    get_target_property(links ${lib} INTERFACE_LINK_LIBRARIES)
    set(packages "")
    foreach(link IN LISTS links)
        if(links AND NOT link IN_LIST deps AND NOT link MATCHES "^\\$<")
            list(APPEND packages "${link}")
        endif()
    endforeach()
    foreach(dep IN LISTS deps)
        if(NOT dep IN_LIST libraries AND NOT dep IN_LIST groups)
            list(APPEND groups "${dep}")
            get_property(members GLOBAL PROPERTY ENG_DEPS_${dep})
            list(JOIN members "," members)
            string(APPEND layers "G|${dep}|${members}\n")
        endif()
    endforeach()
    list(JOIN deps "," deps)
    list(JOIN packages "," packages)
    string(APPEND layers "L|${lib}|${dir}|${deps}|${packages}\n")
endforeach()
file(WRITE "${PROJECT_BINARY_DIR}/lint/layers.txt" "${layers}")
set(layer_map_args -DDATA=${PROJECT_BINARY_DIR}/lint/layers.txt -DDOC=${PROJECT_SOURCE_DIR}/CONTRIBUTING.md)
add_test(NAME lint.layers COMMAND ${CMAKE_COMMAND} ${layer_map_args} -P ${PROJECT_SOURCE_DIR}/tests/lint/LayerMap.cmake)
add_test(NAME lint.layers.detects
    COMMAND ${CMAKE_COMMAND} -DWORK=${PROJECT_BINARY_DIR}/lint/layers-selftest
            -DSCRIPT=${PROJECT_SOURCE_DIR}/tests/lint/LayerMap.cmake
            -P ${PROJECT_SOURCE_DIR}/tests/lint/LayerMapSelfTest.cmake)
add_custom_target(layer_map
    COMMAND ${CMAKE_COMMAND} ${layer_map_args} -DUPDATE=ON -P ${PROJECT_SOURCE_DIR}/tests/lint/LayerMap.cmake
    VERBATIM)
add_test(NAME lint.docpaths
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DDOCS=README.md,CONTRIBUTING.md,docs/decisions.md
            -P ${PROJECT_SOURCE_DIR}/tests/lint/DocPaths.cmake)
add_test(NAME lint.docpaths.detects
    COMMAND ${CMAKE_COMMAND} -DWORK=${PROJECT_BINARY_DIR}/lint/docpaths-selftest
            -DSCRIPT=${PROJECT_SOURCE_DIR}/tests/lint/DocPaths.cmake
            -P ${PROJECT_SOURCE_DIR}/tests/lint/DocPathsSelfTest.cmake)
set_tests_properties(lint.layers lint.layers.detects lint.docpaths lint.docpaths.detects PROPERTIES LABELS lint)
