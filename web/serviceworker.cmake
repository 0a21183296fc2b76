# Writes the page's service worker from its template: the files it keeps, and the name of its
# cache, made of the version and a hash of every file's hash, so that any changed byte of the
# page makes a new cache. Run at build time: cmake -DFOLDER= -DFILES= -DVERSION= -DTEMPLATE= -P
set(hashes "")
set(file_list "")
foreach(file ${FILES})
  file(SHA256 ${FOLDER}/${file} hash)
  string(APPEND hashes "${hash} ${file}\n")
  string(APPEND file_list "\n  \"${file}\",")
endforeach()
string(SHA256 digest "${hashes}")
string(SUBSTRING ${digest} 0 16 digest)
set(CACHE_NAME "torusplot-${VERSION}-${digest}")
set(FILE_LIST "${file_list}\n")
configure_file(${TEMPLATE} ${FOLDER}/serviceworker.js @ONLY)
