# Writes a C++ source holding the PEM bundle of public root certificates, so the program trusts
# exactly the roots it was built with and never reads the machine's store at run time.
# Inputs: PEM (path of the bundle), OUT (generated source).
file(READ "${PEM}" pem HEX)
string(LENGTH "${pem}" hex_length)
if(hex_length EQUAL 0)
  message(FATAL_ERROR "empty certificate bundle: ${PEM}")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${pem}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}.tmp" "// Generated at build time from ${PEM}. Do not edit.\n"
  "#include \"host/net/ca_bundle.h\"\n\nnamespace velk::net {\nnamespace {\n"
  "constexpr unsigned char kBundle[] = {\n${bytes}};\n}  // namespace\n\n"
  "std::string_view builtin_ca_bundle() {\n"
  "  return {reinterpret_cast<const char*>(kBundle), sizeof(kBundle)};\n}\n\n"
  "}  // namespace velk::net\n")
file(RENAME "${OUT}.tmp" "${OUT}")
