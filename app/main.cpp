// euclid: the console program. It takes no options and reads no environment.
#include "console.h"
#include "dialogue.h"

int main() {
    euclid::Console console;
    const int status = euclid::runDialogue(console.input(), console.output(), console.errors());
    return console.finish(status);
}
