# Installs the build into a scratch prefix and checks that the installed tree
# is complete and that the installed tarvelin-check runs from there.
# cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DPREFIX=... -DVERSION=... -P install_tree_test.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

set(expected
  bin/tarvelin
  bin/tarvelin-check
  share/applications/org.tarvelin.Tarvelin.desktop
  share/icons/hicolor/scalable/apps/org.tarvelin.Tarvelin.svg
  share/metainfo/org.tarvelin.Tarvelin.metainfo.xml
  share/man/man1/tarvelin-check.1
  share/doc/tarvelin/LICENSE
  share/doc/tarvelin/THIRD-PARTY-NOTICES.md)
# Every file the programs ship, where find_resource looks in an installed tree.
file(GLOB_RECURSE shipped RELATIVE ${SOURCE_DIR}/data ${SOURCE_DIR}/data/*)
foreach(name IN LISTS shipped)
  list(APPEND expected share/tarvelin/${name})
endforeach()
foreach(path IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

file(READ ${PREFIX}/share/metainfo/org.tarvelin.Tarvelin.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<release version=\"${VERSION}\"")
  message(FATAL_ERROR "the metainfo does not carry version ${VERSION}")
endif()
file(READ ${PREFIX}/share/man/man1/tarvelin-check.1 manual)
if(NOT manual MATCHES "\"Tarvelin ${VERSION}\"")
  message(FATAL_ERROR "the manual page does not carry version ${VERSION}")
endif()

# The desktop entry and the AppStream data as desktops and software centres read them.
find_program(APPSTREAMCLI appstreamcli REQUIRED)
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${PREFIX}/share/metainfo/org.tarvelin.Tarvelin.metainfo.xml
                OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate: ${report}")
endif()
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/org.tarvelin.Tarvelin.desktop
                OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "desktop-file-validate: ${report}")
endif()

execute_process(COMMAND ${PREFIX}/bin/tarvelin-check --version OUTPUT_VARIABLE version_line RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT version_line STREQUAL "tarvelin-check (Tarvelin) ${VERSION}\n")
  message(FATAL_ERROR "installed tarvelin-check --version: ${status} «${version_line}»")
endif()
execute_process(COMMAND ${PREFIX}/bin/tarvelin-check --json --spelling=off ${SOURCE_DIR}/tests/data/poems/201.txt
                OUTPUT_VARIABLE analysis RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT analysis MATCHES "^\\{\"file\":")
  message(FATAL_ERROR "installed tarvelin-check did not analyse a poem: ${status}")
endif()
file(REMOVE_RECURSE ${PREFIX})
