# Installing the program the Linux way, and its Debian package (`cpack --preset release`).
# Everything a desktop needs is named after the app id: the desktop entry, the AppStream
# metainfo, the icons in the hicolor theme, and the window's class and application id.
include(GNUInstallDirs)

set(VELK_APP_ID "app.velk.messenger")
set(VELK_RELEASE_DATE "2026-12-17" CACHE STRING "Date of this version's release (YYYY-MM-DD), for the metainfo")
set(VELK_PACKAGE_CONTACT "VELK Messenger developers <packages@velk.invalid>" CACHE STRING
    "The Debian package's maintainer (name <email>)")
set(branding "${PROJECT_SOURCE_DIR}/host/app/branding")

# Installing or packaging takes what is built and builds nothing else: the package holds the
# program only, so `--target velk-messenger` is all a release needs before it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS velk-messenger RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${branding}/${VELK_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
configure_file("${branding}/${VELK_APP_ID}.metainfo.xml.in"
               "${CMAKE_BINARY_DIR}/${VELK_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/${VELK_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES "${branding}/icons/${size}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
          RENAME "${VELK_APP_ID}.png")
endforeach()
install(FILES "${branding}/icons/scalable.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME "${VELK_APP_ID}.svg")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "velk-messenger")
set(CPACK_PACKAGE_VENDOR "VELK")
set(CPACK_PACKAGE_CONTACT "${VELK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client for the VELK messaging service")
set(CPACK_PACKAGE_DESCRIPTION "Chats, groups, channels and folders, messages with replies, \
reactions, pins, edits and attachments, live delivery, group and device management, and media, \
in one native window.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "net")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not linked, but used at run time: colour emoji in messages, the usual video codecs, a
# Secret Service to keep the session in.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-color-emoji, gstreamer1.0-libav, gnome-keyring")
include(CPack)
