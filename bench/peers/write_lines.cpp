// Copies standard input to standard output line by line with a flush after each line, as the
// euclid programs write their transcripts: fed a finished transcript, it times the writing
// alone, with no arithmetic.
#include <cstdio>

int main() {
    char line[4096];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        std::fputs(line, stdout);
        std::fflush(stdout);
    }
    return 0;
}
