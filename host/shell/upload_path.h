#pragma once

namespace velk::shell {

// The app scheme path where the page posts a file to upload, piece by piece: each request's
// body is a piece (an array buffer: the webview cannot hand a file body to the host), its query
// the upload's `id` and the piece's `offset`; the first piece (offset 0, sent alone) also carries
// velk_upload_file's other arguments, and every request the bridge's secret header. Later pieces
// may be several at once and arrive in any order.
inline constexpr const char* kUploadPath = "/__host/upload";

}  // namespace velk::shell
