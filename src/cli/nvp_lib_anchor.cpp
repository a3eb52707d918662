// Keeps nvp_lib a valid library while the command files are being written.
