#pragma once

#include <webkit2/webkit2.h>

namespace velk::shell {

// The app scheme path where the page posts a file to upload, piece by piece: each request's
// body is a piece (an array buffer: the webview cannot hand a file body to the host), its query
// the upload's `id` and the piece's `offset`; the first piece (offset 0, sent alone) also carries
// velk_upload_file's other arguments, and every request the bridge's secret header. Later pieces
// may be several at once and arrive in any order.
inline constexpr const char* kUploadPath = "/__host/upload";

// Takes one piece and streams it on to the service as velk_upload_file would send the file.
// Answers 202 when another piece may come, the upload's result as JSON (200) once the whole file
// is in, or its error text (403 refused, 500 otherwise); 410 to a piece of an upload that has
// already ended. `cancel` in the query stops an upload.
void serve_upload(WebKitURISchemeRequest* request);

}  // namespace velk::shell
