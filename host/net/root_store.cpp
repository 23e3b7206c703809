/*
 * Parses the built-in PEM bundle into one OpenSSL store on first use and counts the certificates
 * the store accepted.
 */
#include "host/net/root_store.h"

#include <openssl/bio.h>
#include <openssl/pem.h>

#include <cstdlib>

#include "host/net/ca_bundle.h"

namespace velk::net {
namespace {

struct RootStore {
  X509_STORE* store = X509_STORE_new();
  int count = 0;

  RootStore() {
    if (!store) std::abort();  // out of memory
    std::string_view pem = builtin_ca_bundle();
    BIO* input = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (!input) std::abort();
    // Reading stops at the first block that does not parse. Each certificate is freed after adding
    // because the store keeps its own reference.
    while (X509* certificate = PEM_read_bio_X509(input, nullptr, nullptr, nullptr)) {
      if (X509_STORE_add_cert(store, certificate) == 1) ++count;
      X509_free(certificate);
    }
    BIO_free(input);
  }
};

const RootStore& roots() {
  // The store is never deleted, so it stays valid for the whole process.
  static const RootStore* instance = new RootStore;  // kept for the life of the process
  return *instance;
}

}  // namespace

X509_STORE* builtin_root_store() { return roots().store; }

int builtin_root_count() { return roots().count; }

}  // namespace velk::net
