# cmake -DFOLDER=<dir> -DOUTPUT=<name> -DFILES=<a;b> -P checksums.cmake
# Writes FOLDER/OUTPUT with one line per file, "<sha256>  <name>", as
# sha256sum writes them (and `sha256sum -c` reads them).
set(lines "")
foreach(name IN LISTS FILES)
  file(SHA256 ${FOLDER}/${name} hash)
  string(APPEND lines "${hash}  ${name}\n")
endforeach()
file(WRITE ${FOLDER}/${OUTPUT} "${lines}")
