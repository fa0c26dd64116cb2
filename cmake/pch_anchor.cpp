// Compiled only to build the window libraries' shared precompiled header.
