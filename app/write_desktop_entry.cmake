# Run when installing: writes the menu entry ORVANE_DESKTOP_ENTRY from ORVANE_DESKTOP_TEMPLATE with
# the installed program ORVANE_PROGRAM and the working folder ORVANE_WORKING_DIRECTORY, both
# relative to the install prefix (or absolute).

cmake_path(ABSOLUTE_PATH ORVANE_PROGRAM BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
           OUTPUT_VARIABLE program)
cmake_path(ABSOLUTE_PATH ORVANE_WORKING_DIRECTORY BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
           NORMALIZE OUTPUT_VARIABLE working_directory)

# A desktop entry's string values escape the backslash; Exec quotes the program, so that a path
# with blanks or other reserved characters stays one argument, escapes '"', '`', '$' and '\'
# within the quotes, and doubles '%', which would start a field code.
function(desktop_entry_string text result)
    string(REPLACE "\\" "\\\\" text "${text}")
    set(${result} "${text}" PARENT_SCOPE)
endfunction()

function(desktop_entry_quoted_argument text result)
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" text "${text}")
    string(REPLACE "%" "%%" text "${text}")
    desktop_entry_string("\"${text}\"" text)
    set(${result} "${text}" PARENT_SCOPE)
endfunction()

desktop_entry_quoted_argument("${program}" ORVANE_DESKTOP_EXEC)
desktop_entry_string("${working_directory}" ORVANE_DESKTOP_PATH)
configure_file("${ORVANE_DESKTOP_TEMPLATE}" "${ORVANE_DESKTOP_ENTRY}" @ONLY)
