# Where the installed files go, and the package CPack makes of them: a Debian package on
# Linux, a zip on Windows. Included before the programs' folders, whose install rules use the
# folders set here.

# These are plain variables, not cache entries, so that a build folder configured before keeps
# no other value of them.
if(WIN32)
  # A Windows user unpacks one folder and starts the program from it: the programs, the
  # language file the program looks for beside itself, the read-me and the copyright together.
  set(CMAKE_INSTALL_BINDIR ".")
  set(CMAKE_INSTALL_DOCDIR ".")
else()
  # Debian finds a package's copyright under the package's name, which is lower case.
  set(CMAKE_INSTALL_DOCDIR "share/doc/reelout")
endif()
include(GNUInstallDirs)

set(REELOUT_PACKAGE_CONTACT "Reelout developers <reelout@example.org>"
    CACHE STRING "The maintainer named in the packages")

set(CPACK_PACKAGE_NAME reelout)
set(CPACK_PACKAGE_VENDOR "Reelout developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${REELOUT_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "copy the movies of a game DVD into standard files")
# The lines as Debian shows them, 80 columns at most.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Reelout copies the full-motion movies of a game DVD, from a drive or a disc\n"
       "image, into standard files: MPEG-2 video (.m2v), WAV sound and, on the\n"
       "editions that have it, AC-3 sound.\n"
       "It has a command line program, reelout-cli, and a desktop program, reelout,\n"
       "with a Japanese and an English interface.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
# Only what the install rules name; no source package.
set(CPACK_SOURCE_GENERATOR "")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME reelout-${PROJECT_VERSION}-windows-x64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION video)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The libraries the programs link, as dpkg-shlibdeps finds them on the building system.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The Japanese interface and the Japanese movie names need a font with the kana and kanji.
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fonts-noto-cjk")
  # The Japanese interface takes the standard dialogs' texts from Qt's own translations.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

include(CPack)
