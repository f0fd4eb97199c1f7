// Turns the built front end into the compiled-in asset table.
//
//   asset_table_generator <out-dir> <root>[=<key-prefix>]...
//
// Writes <out-dir>/zarvo_assets.bin (every file's brotli stream, one after
// the other) and <out-dir>/asset_table.cpp (the entries, the perfect-hash
// index and the script hash sources). The output depends only on the files'
// paths and bytes: the same front end gives byte-identical outputs, and files
// that did not change are not rewritten.
#include <brotli/encode.h>
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "assets/asset_table.hpp"

namespace fs = std::filesystem;

namespace {

struct Input {
  std::string key;
  fs::path path;
  std::string bytes;
  std::string compressed;
};

[[noreturn]] void fail(const std::string& text) {
  std::cerr << "asset_table_generator: " << text << "\n";
  std::exit(1);
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) fail("cannot read " + p.string());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_if_changed(const fs::path& p, const std::string& content) {
  std::error_code ec;
  if (fs::exists(p, ec)) {
    if (read_file(p) == content) return;
  }
  fs::path tmp = p;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out.write(content.data(), static_cast<std::streamsize>(content.size()))) fail("cannot write " + tmp.string());
  }
  fs::rename(tmp, p);
}

std::string hash_source(std::string_view bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  char b64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(b64, sizeof b64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return std::string("'sha256-") + b64 + "'";
}

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Text of every inline <script> element (one without a src attribute).
std::vector<std::string> inline_scripts(const std::string& html) {
  std::vector<std::string> out;
  const std::string lc = lower(html);
  size_t pos = 0;
  while ((pos = lc.find("<script", pos)) != std::string::npos) {
    size_t tag_end = lc.find('>', pos);
    if (tag_end == std::string::npos) break;
    const std::string tag = lc.substr(pos, tag_end - pos);
    size_t close = lc.find("</script", tag_end + 1);
    if (close == std::string::npos) break;
    bool has_src = false;
    for (size_t s = tag.find("src"); s != std::string::npos; s = tag.find("src", s + 1)) {
      char before = s > 0 ? tag[s - 1] : ' ';
      size_t after = s + 3;
      while (after < tag.size() && tag[after] == ' ') ++after;
      if ((before == ' ' || before == '\t' || before == '\n') && after < tag.size() && tag[after] == '=') has_src = true;
    }
    if (!has_src) out.push_back(html.substr(tag_end + 1, close - tag_end - 1));
    pos = close + 1;
  }
  return out;
}

std::string cpp_string(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') { out += '\\'; out += static_cast<char>(c); }
    else if (c >= 0x20 && c < 0x7f && c != '?') out += static_cast<char>(c);
    else { char buf[8]; std::snprintf(buf, sizeof buf, "\\%03o", c); out += buf; }
  }
  return out + "\"";
}

void compress_all(std::vector<Input>& inputs) {
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < inputs.size();) {
      auto& in = inputs[i];
      size_t cap = BrotliEncoderMaxCompressedSize(in.bytes.size());
      if (cap == 0) cap = in.bytes.size() + 1024;
      in.compressed.resize(cap);
      size_t size = cap;
      // Quality 5 and a window only as large as the file keep the build quick;
      // most of the bytes (fonts, WebAssembly, trained data) are compressed
      // already, so higher qualities gain about one per cent.
      int lgwin = BROTLI_MIN_WINDOW_BITS;
      while (lgwin < BROTLI_MAX_WINDOW_BITS && (size_t{1} << lgwin) - 16 < in.bytes.size()) ++lgwin;
      if (!BrotliEncoderCompress(5, lgwin, BROTLI_MODE_GENERIC, in.bytes.size(),
                                 reinterpret_cast<const uint8_t*>(in.bytes.data()), &size,
                                 reinterpret_cast<uint8_t*>(in.compressed.data())))
        fail("brotli failed for " + in.key);
      in.compressed.resize(size);
    }
  };
  unsigned n = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < n; ++t) threads.emplace_back(work);
  for (auto& t : threads) t.join();
}

// Hash-and-displace: buckets by hash(key, 0); for each bucket (largest first)
// find the smallest seed that puts all its keys into free slots.
std::vector<uint32_t> perfect_hash(const std::vector<Input>& inputs) {
  const size_t n = inputs.size();
  const size_t nb = std::max<size_t>(1, (n + 3) / 4);
  std::vector<std::vector<size_t>> buckets(nb);
  for (size_t i = 0; i < n; ++i) buckets[zarvo::assets::asset_key_hash(inputs[i].key, 0) % nb].push_back(i);
  std::vector<size_t> order(nb);
  for (size_t b = 0; b < nb; ++b) order[b] = b;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return buckets[a].size() > buckets[b].size(); });
  std::vector<uint32_t> seeds(nb, 0);
  std::vector<bool> used(n, false);
  for (size_t b : order) {
    if (buckets[b].empty()) continue;
    for (uint32_t seed = 1;; ++seed) {
      if (seed == 0) fail("no perfect hash found");
      std::vector<size_t> slots;
      bool ok = true;
      for (size_t i : buckets[b]) {
        size_t s = zarvo::assets::asset_key_hash(inputs[i].key, seed) % n;
        if (used[s] || std::find(slots.begin(), slots.end(), s) != slots.end()) { ok = false; break; }
        slots.push_back(s);
      }
      if (!ok) continue;
      for (size_t s : slots) used[s] = true;
      seeds[b] = seed;
      break;
    }
  }
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) fail("usage: asset_table_generator <out-dir> <root>[=<key-prefix>]...");
  if (sodium_init() < 0) fail("libsodium failed to start");
  const fs::path out_dir = argv[1];
  std::vector<Input> inputs;
  for (int a = 2; a < argc; ++a) {
    std::string spec = argv[a];
    std::string prefix;
    if (auto eq = spec.find('='); eq != std::string::npos) { prefix = spec.substr(eq + 1); spec.resize(eq); }
    const fs::path root = spec;
    if (!fs::is_directory(root)) fail("not a folder: " + root.string());
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
      if (!it->is_regular_file()) continue;
      std::string rel = fs::relative(it->path(), root).generic_string();
      inputs.push_back({prefix + "/" + rel, it->path(), {}, {}});
    }
  }
  std::sort(inputs.begin(), inputs.end(), [](const Input& a, const Input& b) { return a.key < b.key; });
  for (size_t i = 1; i < inputs.size(); ++i)
    if (inputs[i].key == inputs[i - 1].key) fail("two files with the key " + inputs[i].key);
  if (inputs.empty()) fail("the front end folder holds no files");
  bool has_index = false;
  for (auto& in : inputs) {
    in.bytes = read_file(in.path);
    has_index = has_index || in.key == "/index.html";
  }
  if (!has_index) fail("the front end has no index.html");
  compress_all(inputs);
  const auto seeds = perfect_hash(inputs);
  // Reorder so that entry i sits in its hash slot.
  std::vector<const Input*> slot(inputs.size(), nullptr);
  for (const auto& in : inputs) {
    uint32_t seed = seeds[zarvo::assets::asset_key_hash(in.key, 0) % seeds.size()];
    slot[zarvo::assets::asset_key_hash(in.key, seed) % inputs.size()] = &in;
  }

  std::string blob;
  std::ostringstream cpp;
  cpp << "// Generated by asset_table_generator from the built front end. Do not edit.\n"
         "#include \"assets/asset_table.hpp\"\n\n"
         "__asm__(\".section .rodata.zarvo_assets,\\\"a\\\"\\n\"\n"
         "        \".balign 16\\n\"\n"
         "        \".globl zarvo_asset_blob\\n\"\n"
         "        \".hidden zarvo_asset_blob\\n\"\n"
         "        \"zarvo_asset_blob:\\n\"\n"
         "        \".incbin \\\"zarvo_assets.bin\\\"\\n\"\n"
         "        \".byte 0\\n\"\n"
         "        \".previous\\n\");\n"
         "extern \"C\" const unsigned char zarvo_asset_blob[];\n\n"
         "namespace zarvo::assets {\nnamespace {\n\n"
         "const AssetEntry kEntries[] = {\n";
  for (const Input* in : slot) {
    cpp << "    {" << cpp_string(in->key) << ", {zarvo_asset_blob + " << blob.size() << ", " << in->compressed.size()
        << "}},\n";
    blob += in->compressed;
  }
  cpp << "};\n\nconst std::uint32_t kSeeds[] = {";
  for (size_t i = 0; i < seeds.size(); ++i) cpp << (i % 16 == 0 ? "\n    " : " ") << seeds[i] << ",";
  cpp << "\n};\n\nconst std::string_view kScriptHashes[] = {\n";
  size_t script_count = 0;
  for (const auto& in : inputs) {
    if (ends_with(in.key, ".js") || ends_with(in.key, ".mjs")) {
      cpp << "    " << cpp_string(hash_source(in.bytes)) << ",\n";
      ++script_count;
    }
  }
  if (script_count == 0) cpp << "    \"\",\n";
  cpp << "};\n\n";
  std::vector<std::pair<std::string, std::vector<std::string>>> pages;
  for (const auto& in : inputs) {
    if (!ends_with(in.key, ".html")) continue;
    std::vector<std::string> sources;
    for (const auto& script : inline_scripts(in.bytes)) sources.push_back(hash_source(script));
    if (!sources.empty()) pages.emplace_back(in.key, std::move(sources));
  }
  for (size_t p = 0; p < pages.size(); ++p) {
    cpp << "const std::string_view kPage" << p << "[] = {";
    for (const auto& s : pages[p].second) cpp << cpp_string(s) << ", ";
    cpp << "};\n";
  }
  cpp << "const PageHashes kPages[] = {\n";
  for (size_t p = 0; p < pages.size(); ++p) cpp << "    {" << cpp_string(pages[p].first) << ", kPage" << p << "},\n";
  if (pages.empty()) cpp << "    {\"\", {}},\n";
  cpp << "};\n\nconst AssetTable kTable{kEntries, kSeeds, std::span(kScriptHashes, " << script_count
      << "), std::span(kPages, " << pages.size() << ")};\n\n"
      << "}  // namespace\n\nconst AssetTable& embedded_asset_table() { return kTable; }\n\n}  // namespace zarvo::assets\n";

  fs::create_directories(out_dir);
  write_if_changed(out_dir / "zarvo_assets.bin", blob);
  write_if_changed(out_dir / "asset_table.cpp", cpp.str());
  std::cout << "asset table: " << inputs.size() << " entries, " << script_count << " scripts, " << blob.size()
            << " bytes stored\n";
  return 0;
}
