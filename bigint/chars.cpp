// placeholder
#include <bigint/bigint.h>
