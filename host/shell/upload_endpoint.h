#pragma once

#include <webkit2/webkit2.h>

namespace velk::shell {

// The app scheme path where the page posts a file to upload, piece by piece: each request's
// body is the next piece (an array buffer: the webview cannot hand a file body to the host), its
// query the upload's `id` and the piece's `offset`; the first piece also carries
// velk_upload_file's other arguments, and every request the bridge's secret header.
inline constexpr const char* kUploadPath = "/__host/upload";

// Takes one piece and streams it on to the service as velk_upload_file would send the file.
// Answers 202 when the next piece may come, the upload's result as JSON (200) after the last
// piece, or its error text (403 refused, 500 otherwise). `cancel` in the query stops an upload.
void serve_upload(WebKitURISchemeRequest* request);

}  // namespace velk::shell
