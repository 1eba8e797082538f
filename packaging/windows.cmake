# make package-windows: in build-windows/
#   aisfw-<version>-win64.zip      aisfw-<version>-win64/ with
#     aisfw.exe                    statically linked, stripped
#     aisfw-gui.exe                the window, the same
#     Bin/                         the sample firmware
#     README.txt                   how to use it
#   aisfw-<version>-setup.exe      the same files installed under Program Files
#                                  (windows-installer.nsi)
#   SHA256SUMS                     the SHA-256 of both, as sha256sum writes them
set(package_name aisfw-${PROJECT_VERSION}-win64)
set(setup_name aisfw-${PROJECT_VERSION}-setup.exe)
set(stage ${CMAKE_CURRENT_BINARY_DIR}/zip/${package_name})
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/windows-readme.txt ${CMAKE_CURRENT_BINARY_DIR}/README.txt
  NEWLINE_STYLE CRLF)
find_program(AISFW_STRIP NAMES ${AISFW_MINGW}-strip REQUIRED)
find_program(AISFW_MAKENSIS NAMES makensis REQUIRED)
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
  COMMAND ${AISFW_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DVENDOR=${AISFW_VENDOR}
          -DSTAGE=${stage} -DICON=${AISFW_ICON_FILE} -DOUTFILE=${CMAKE_BINARY_DIR}/${setup_name}
          ${CMAKE_CURRENT_SOURCE_DIR}/windows-installer.nsi
  COMMAND ${CMAKE_COMMAND} -DFOLDER=${CMAKE_BINARY_DIR} -DOUTPUT=SHA256SUMS
          "-DFILES=${package_name}.zip;${setup_name}" -P ${CMAKE_CURRENT_SOURCE_DIR}/checksums.cmake
  DEPENDS aisfw aisfw-gui sample-firmware windows-icon
  COMMENT "Writing ${package_name}.zip, ${setup_name} and SHA256SUMS"
  VERBATIM)
