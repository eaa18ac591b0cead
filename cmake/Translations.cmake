# The catalogues of the game's texts: every language po/LINGUAS lists whose po/<lang>.po
# exists is checked and compiled with `msgfmt --check` into
# <build>/locale/<lang>/LC_MESSAGES/glimmer.mo, where the program run in the tree looks,
# and installed under share/locale/. A language listed before its .po is written is
# skipped, so the build never waits for a translation. docs/translations.md tells more.
find_program(GLIMMER_MSGFMT msgfmt REQUIRED DOC "GNU gettext's msgfmt (scripts/install-deps.sh installs it)")
include(GNUInstallDirs)

set(GLIMMER_PO_DIR ${PROJECT_SOURCE_DIR}/po)
set(GLIMMER_LOCALE_BUILD_DIR ${PROJECT_BINARY_DIR}/locale)
# A new language in LINGUAS or a new .po file configures again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${GLIMMER_PO_DIR}/LINGUAS)
file(GLOB glimmer_po_files CONFIGURE_DEPENDS ${GLIMMER_PO_DIR}/*.po)

file(STRINGS ${GLIMMER_PO_DIR}/LINGUAS glimmer_linguas REGEX "^[^#]")
set(GLIMMER_LANGUAGES "")
set(GLIMMER_PO_FILES "")
set(glimmer_mo_files "")
set(glimmer_unwritten "")
foreach(line ${glimmer_linguas})
  string(REGEX REPLACE "[ \t]+" ";" codes "${line}")
  foreach(lang ${codes})
    if(lang STREQUAL "")
      continue()
    endif()
    set(po ${GLIMMER_PO_DIR}/${lang}.po)
    if(NOT EXISTS ${po})
      list(APPEND glimmer_unwritten ${lang})
      continue()
    endif()
    set(mo ${GLIMMER_LOCALE_BUILD_DIR}/${lang}/LC_MESSAGES/glimmer.mo)
    add_custom_command(
      OUTPUT ${mo}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${GLIMMER_LOCALE_BUILD_DIR}/${lang}/LC_MESSAGES
      COMMAND ${GLIMMER_MSGFMT} --check -o ${mo} ${po}
      DEPENDS ${po}
      COMMENT "Compiling the ${lang} catalogue"
      VERBATIM)
    list(APPEND glimmer_mo_files ${mo})
    list(APPEND GLIMMER_LANGUAGES ${lang})
    list(APPEND GLIMMER_PO_FILES ${po})
    install(FILES ${mo} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
  endforeach()
endforeach()
if(glimmer_unwritten)
  list(JOIN glimmer_unwritten " " unwritten)
  message(STATUS "Catalogues not written yet, so not built: ${unwritten}")
endif()
add_custom_target(glimmer_catalogues ALL DEPENDS ${glimmer_mo_files})

# Files that msgfmt translates whole (`--desktop`, `--xml`) read the catalogues of a
# folder by its LINGUAS: one of the languages built, beside copies of their .po files.
set(GLIMMER_PO_STAGING ${PROJECT_BINARY_DIR}/po-staging)
list(JOIN GLIMMER_LANGUAGES "\n" staged)
file(CONFIGURE OUTPUT ${GLIMMER_PO_STAGING}/LINGUAS CONTENT "${staged}\n")

# Translates `template` into `output` with `msgfmt MODE` (--desktop or --xml) and the
# catalogues built.
function(glimmer_translate_file mode template output)
  set(copies "")
  foreach(po ${GLIMMER_PO_FILES})
    get_filename_component(name ${po} NAME)
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${po} ${GLIMMER_PO_STAGING}/${name})
  endforeach()
  add_custom_command(
    OUTPUT ${output}
    ${copies}
    COMMAND ${GLIMMER_MSGFMT} ${mode} --template=${template} -d ${GLIMMER_PO_STAGING} -o ${output}
    DEPENDS ${template} ${GLIMMER_PO_FILES} ${GLIMMER_PO_STAGING}/LINGUAS
    COMMENT "Translating ${output}"
    VERBATIM)
endfunction()
