/*
 * Runs nvp_main_fd on standard output and returns its status.
 */
#include <unistd.h>

#include <iostream>

#include "cli/nvp.h"

int main(int argc, char** argv) { return norvia::nvp_main_fd(argc, argv, STDOUT_FILENO, std::cerr); }
