/*
 * Defines the shared streams; infile and outfile use standard input's and output's buffers until
 * rebound.
 */
#include "main/streams.h"

std::ifstream infile_i;
std::ofstream outfile_i;
std::ostream outfile(std::cout.rdbuf());
std::istream infile(std::cin.rdbuf());

std::istream* const compiler_input_stream = &infile;
std::ostream* const compiler_output_stream = &outfile;
std::ostream* const compiler_console_output = &std::cout;
