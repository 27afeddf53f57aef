// A web server file that reaches above the reports layer: the layer check
// must refuse it.
#include "main/reports/report_text.h"
#include "main/users/users.h"
#include "shared/text.h"
