#pragma once

#include <webkit2/webkit2.h>

#include "host/shell/upload_path.h"

namespace velk::shell {

// Takes one piece and streams it on to the service as velk_upload_file would send the file.
// Answers 202 when another piece may come, the upload's result as JSON (200) once the whole file
// is in, or its error text (403 refused, 500 otherwise); 410 to a piece of an upload that has
// already ended. `cancel` in the query stops an upload.
void serve_upload(WebKitURISchemeRequest* request);

}  // namespace velk::shell
