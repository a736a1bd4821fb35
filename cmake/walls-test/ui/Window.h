// A window header that window-free code must not include (see Walls.cmake).
