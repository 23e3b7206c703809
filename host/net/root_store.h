#pragma once

#include <openssl/x509.h>

namespace velk::net {

// The built-in root certificates as an OpenSSL certificate store, parsed once and shared by every
// TLS connection of both clients (each takes a reference). Handing curl the PEM text instead
// would make it copy the whole bundle for every request.
X509_STORE* builtin_root_store();

// How many certificates the store holds.
int builtin_root_count();

}  // namespace velk::net
