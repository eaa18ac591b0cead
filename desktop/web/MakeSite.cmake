# Puts the page beside the built program (cmake -P, after every link): the page's files,
# the icons, build.json (each file the page downloads with its size, and the site's
# version) and the service worker with that version and the list of files it keeps for
# playing offline. The version is a digest of the files' contents, so a new build is a new
# version and the browsers that kept the old one fetch it again.
# SITE: the site folder (the program is in it); PAGE: the page's sources; ASSETS: the
# game's assets (its icons and shipped pages); VERSION: the game's version.
foreach(var SITE PAGE ASSETS VERSION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "MakeSite.cmake needs -D${var}=...")
  endif()
endforeach()

file(MAKE_DIRECTORY ${SITE}/icons)
foreach(size 32 64 128 256 512)
  file(COPY_FILE ${ASSETS}/Icon/glimmer_${size}.png ${SITE}/icons/glimmer_${size}.png ONLY_IF_DIFFERENT)
endforeach()
foreach(f index.html page.js manifest.webmanifest)
  file(COPY_FILE ${PAGE}/${f} ${SITE}/${f} ONLY_IF_DIFFERENT)
endforeach()
# The pages the game ships (the privacy page), which the browser opens in a tab.
file(MAKE_DIRECTORY ${SITE}/pages/res)
file(COPY_FILE ${ASSETS}/res/privacy.html ${SITE}/pages/res/privacy.html ONLY_IF_DIFFERENT)

# What the page downloads, with the sizes the loading bar counts.
set(downloads glimmer.js glimmer.wasm glimmer.data)
set(digests "")
set(entries "")
foreach(f ${downloads} index.html page.js manifest.webmanifest)
  if(NOT EXISTS ${SITE}/${f})
    message(FATAL_ERROR "MakeSite.cmake: ${SITE}/${f} is missing")
  endif()
  file(SHA256 ${SITE}/${f} digest)
  string(APPEND digests "${f}:${digest};")
endforeach()
foreach(f ${downloads})
  file(SIZE ${SITE}/${f} size)
  if(entries)
    string(APPEND entries ",\n")
  endif()
  string(APPEND entries "    \"${f}\": ${size}")
endforeach()
string(SHA256 site_digest "${digests}")
string(SUBSTRING ${site_digest} 0 16 site_version)
file(WRITE ${SITE}/build.json "{\n  \"game\": \"${VERSION}\",\n  \"version\": \"${site_version}\",\n  \"files\": {\n${entries}\n  }\n}\n")

# Every file a visit needs, for the service worker to keep.
set(SITE_VERSION ${site_version})
set(SITE_FILES "\"./\", \"index.html\", \"page.js\", \"build.json\", \"manifest.webmanifest\", \"glimmer.js\", \"glimmer.wasm\", \"glimmer.data\", \"icons/glimmer_32.png\", \"icons/glimmer_64.png\", \"icons/glimmer_128.png\", \"icons/glimmer_256.png\", \"icons/glimmer_512.png\", \"pages/res/privacy.html\"")
configure_file(${PAGE}/sw.js.in ${SITE}/sw.js @ONLY)
