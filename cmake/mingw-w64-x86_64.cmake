# Cross-builds the Windows program on Linux with mingw-w64 for 64-bit x86.
set(MORVELLO_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
