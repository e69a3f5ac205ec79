# Installation and the Debian package. Included at the end of the root CMakeLists.txt, so every
# target of the project (the window program too, when it is built) exists here.
#
#   bin/                        veltrona, veltrona-cli
#   share/veltrona/             what a user's working directory is filled from (language file,
#                               default settings, logos, help documents) and demo/, the demo
#                               working directory
#   share/applications/, share/metainfo/, share/icons/hicolor/   desktop integration
#   share/doc/veltrona/         README.Debian (serial port access, starting, removing)
include(GNUInstallDirs)

set(VELTRONA_DATA_DIR ${CMAKE_INSTALL_DATADIR}/veltrona)
set(VELTRONA_APP_ID example.veltrona.Veltrona)

add_subdirectory(${PROJECT_SOURCE_DIR}/docs/help ${CMAKE_BINARY_DIR}/help)

install(TARGETS veltrona-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET veltrona)
  install(TARGETS veltrona RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Files every working directory gets on first start. Each is looked up in the folders listed,
# first hit wins; one not made yet (the logos before they are drawn) is left out with a note.
set(VELTRONA_SHIPPED_FILES English.lng Veltrona.ini logo.gif logobig.gif)
set(VELTRONA_SHIPPED_SEARCH ${PROJECT_SOURCE_DIR}/app ${PROJECT_SOURCE_DIR}/app/resources
    ${PROJECT_SOURCE_DIR}/packaging)
foreach(name ${VELTRONA_SHIPPED_FILES})
  unset(shipped_file)
  foreach(dir ${VELTRONA_SHIPPED_SEARCH})
    if(NOT DEFINED shipped_file AND EXISTS ${dir}/${name})
      set(shipped_file ${dir}/${name})
    endif()
  endforeach()
  if(DEFINED shipped_file)
    install(FILES ${shipped_file} DESTINATION ${VELTRONA_DATA_DIR})
  else()
    message(STATUS "Not installed (not in the source tree yet): ${name}")
  endif()
endforeach()
install(FILES ${VELTRONA_HELP_DOCUMENTS} DESTINATION ${VELTRONA_DATA_DIR})
# The demo keeps its empty Raw folders; the placeholder files that hold them in git stay out.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/demo/ DESTINATION ${VELTRONA_DATA_DIR}/demo
        PATTERN .keep EXCLUDE)

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
install(FILES ${packaging}/${VELTRONA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/${VELTRONA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging}/icons/veltrona.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 256)
  install(FILES ${packaging}/icons/veltrona-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME veltrona.png)
endforeach()
install(FILES ${packaging}/README.Debian DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/veltrona)

# Checks of the desktop files, when the validators are installed (CI installs them).
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(VELTRONA_TESTS AND DESKTOP_FILE_VALIDATE)
  add_test(NAME packaging_desktop_entry
           COMMAND ${DESKTOP_FILE_VALIDATE} ${packaging}/${VELTRONA_APP_ID}.desktop)
endif()
if(VELTRONA_TESTS AND APPSTREAMCLI)
  add_test(NAME packaging_metainfo
           COMMAND ${APPSTREAMCLI} validate --no-net ${packaging}/${VELTRONA_APP_ID}.metainfo.xml)
endif()

# cpack -G DEB: a Debian package whose dependencies dpkg-shlibdeps computes from the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltrona)
set(CPACK_PACKAGE_VENDOR "Veltrona project")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.veltrona.example")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "guard-patrol baton uploader and report generator")
file(READ ${packaging}/description.txt CPACK_PACKAGE_DESCRIPTION)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Veltrona maintainers <maintainers@veltrona.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opening reports and help documents goes through the desktop's viewer.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
