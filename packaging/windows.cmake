# make package-windows: build-windows/aisfw-<version>-win64.zip with
#   aisfw-<version>-win64/aisfw.exe       statically linked, stripped
#   aisfw-<version>-win64/aisfw-gui.exe   the window, the same
#   aisfw-<version>-win64/Bin/            the sample firmware
#   aisfw-<version>-win64/README.txt      how to use it
set(package_name aisfw-${PROJECT_VERSION}-win64)
set(stage ${CMAKE_CURRENT_BINARY_DIR}/zip/${package_name})
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/windows-readme.txt ${CMAKE_CURRENT_BINARY_DIR}/README.txt
  NEWLINE_STYLE CRLF)
find_program(AISFW_STRIP NAMES ${AISFW_MINGW}-strip REQUIRED)
add_custom_target(package-windows
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_CURRENT_BINARY_DIR}/zip
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/Bin
  COMMAND ${AISFW_STRIP} -o ${stage}/aisfw.exe $<TARGET_FILE:aisfw>
  COMMAND ${AISFW_STRIP} -o ${stage}/aisfw-gui.exe $<TARGET_FILE:aisfw-gui>
  COMMAND ${CMAKE_COMMAND} -E copy ${AISFW_PROGRAM_DIR}/Bin/Firmware.csv
          ${AISFW_PROGRAM_DIR}/Bin/App_700.SBIN ${AISFW_PROGRAM_DIR}/Bin/App_701.SBIN
          ${AISFW_PROGRAM_DIR}/Bin/App_702.SBIN ${AISFW_PROGRAM_DIR}/Bin/App_703.SBIN
          ${AISFW_PROGRAM_DIR}/Bin/App_704.SBIN ${stage}/Bin
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${stage}
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_CURRENT_BINARY_DIR}/zip
          ${CMAKE_COMMAND} -E tar cf ${CMAKE_BINARY_DIR}/${package_name}.zip --format=zip ${package_name}
  DEPENDS aisfw aisfw-gui sample-firmware
  COMMENT "Writing ${package_name}.zip"
  VERBATIM)
