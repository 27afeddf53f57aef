// A setup file that reaches into the main program: the layer check must
// refuse it.
#include "main/store/call_store.h"
#include "platform/file_io.h"
