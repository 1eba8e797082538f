# Fails when a source outside files/ opens a file itself (fopen, freopen,
# the C++ file streams) instead of through files::OpenFile or
# files::InputFile: those open it close-on-exec on POSIX and not
# inheritable on Windows, by its wide path there, so no program started
# later holds an image, the catalogue or the history open. (Devices are
# opened by the serial layer with O_CLOEXEC or share mode 0.)
#
#   cmake -DROOT=<dir> -DFOLDERS=<a;b;...> -P check_file_opening.cmake
cmake_minimum_required(VERSION 3.25)
set(pattern "(^|[^A-Za-z0-9_])(std::)?(fopen|freopen|_wfopen|fdopen)[ \t]*\\(|std::(i|o)?fstream[ \t{(]")

set(found 0)
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "${pattern}")
    foreach(line IN LISTS lines)
      # A comment may name the calls.
      if(line MATCHES "^[ \t]*//")
        continue()
      endif()
      file(RELATIVE_PATH shown "${ROOT}" "${source}")
      message(SEND_ERROR "${shown}: ${line}  (open files through files/open_file.h)")
      math(EXPR found "${found} + 1")
    endforeach()
  endforeach()
endforeach()
if(found EQUAL 0)
  message(STATUS "every file is opened through files/")
endif()
