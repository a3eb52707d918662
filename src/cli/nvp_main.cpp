/*
 * Program entry: passes the arguments and standard streams to nvp_main and returns its status.
 */
#include <iostream>

#include "cli/nvp.h"

int main(int argc, char** argv) { return norvia::nvp_main(argc, argv, std::cout, std::cerr); }
