#include "HeifCraft.h"

#include <cstring>
#include <libheif/heif.h>

namespace lorvane::test {

namespace {

void Put(TBytes &out, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i)
    out.push_back(uint8_t(value >> (8 * i)));
}

void PutType(TBytes &out, const std::string &type) {
  for (size_t i = 0; i < 4; ++i)
    out.push_back(i < type.size() ? uint8_t(type[i]) : ' ');
}

void Append(TBytes &out, const TBytes &more) { out.insert(out.end(), more.begin(), more.end()); }

uint64_t Get(const uint8_t *p, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i)
    value = value << 8 | p[i];
  return value;
}

// The child boxes of a payload: type, offset and size of each whole box.
struct TFound {
  std::string Type;
  size_t Offset = 0;
  size_t Size = 0;
};
std::vector<TFound> Children(const TBytes &bytes, size_t from, size_t to) {
  std::vector<TFound> found;
  while (from + 8 <= to) {
    const size_t size = size_t(Get(&bytes[from], 4));
    if (size < 8 || size > to - from) break;
    found.push_back({std::string(reinterpret_cast<const char *>(&bytes[from + 4]), 4), from, size});
    from += size;
  }
  return found;
}

heif_error WriteToVector(heif_context *, const void *data, size_t size, void *userdata) {
  auto *out = static_cast<TBytes *>(userdata);
  out->insert(out->end(), static_cast<const uint8_t *>(data), static_cast<const uint8_t *>(data) + size);
  return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
}

// The primary item's data and configuration box of a file libheif wrote: one coded item,
// its iloc entry of one extent, its first property the configuration.
bool TakeApart(const TBytes &file, TCodedImage &image) {
  const std::vector<TFound> top = Children(file, 0, file.size());
  for (const TFound &meta : top) {
    if (meta.Type != "meta") continue;
    const std::vector<TFound> boxes = Children(file, meta.Offset + 12, meta.Offset + meta.Size);
    uint64_t offset = 0, length = 0;
    for (const TFound &box : boxes) {
      const uint8_t *p = &file[box.Offset + 8];
      if (box.Type == "iloc") {
        // Version 0 or 1 with 4-byte fields, as libheif writes it; the first item.
        const int version = p[0];
        const int sizes = int(Get(p + 4, 2));
        const int offsetSize = sizes >> 12, lengthSize = (sizes >> 8) & 15, baseSize = (sizes >> 4) & 15;
        size_t at = 8 + 2;         // header, sizes and count; the item's id
        if (version >= 1) at += 2; // its construction method
        at += 2;                   // its data reference
        const uint64_t base = Get(p + at, baseSize);
        at += size_t(baseSize) + 2;
        offset = base + Get(p + at, offsetSize);
        length = Get(p + at + offsetSize, lengthSize);
      }
      if (box.Type == "iprp")
        for (const TFound &part : Children(file, box.Offset + 8, box.Offset + box.Size))
          if (part.Type == "ipco")
            for (const TFound &property : Children(file, part.Offset + 8, part.Offset + part.Size))
              if (property.Type == "hvcC" || property.Type == "av1C") {
                image.Config.assign(file.begin() + std::ptrdiff_t(property.Offset),
                                    file.begin() + std::ptrdiff_t(property.Offset + property.Size));
                image.Type = property.Type == "hvcC" ? "hvc1" : "av01";
              }
    }
    if (image.Config.empty() || length == 0 || offset + length > file.size()) return false;
    image.Data.assign(file.begin() + std::ptrdiff_t(offset), file.begin() + std::ptrdiff_t(offset + length));
    return true;
  }
  return false;
}

} // namespace

TBytes Box(const char *type, const TBytes &payload) {
  TBytes out;
  Put(out, payload.size() + 8, 4);
  PutType(out, type);
  Append(out, payload);
  return out;
}

TBytes FullBox(const char *type, uint8_t version, uint32_t flags, const TBytes &payload) {
  TBytes body;
  Put(body, version, 1);
  Put(body, flags, 3);
  Append(body, payload);
  return Box(type, body);
}

TBytes IspeBox(uint32_t width, uint32_t height) {
  TBytes p;
  Put(p, width, 4);
  Put(p, height, 4);
  return FullBox("ispe", 0, 0, p);
}

TBytes IrotBox(int quarters) { return Box("irot", {uint8_t(quarters & 3)}); }
TBytes ImirBox(int axis) { return Box("imir", {uint8_t(axis & 1)}); }

TBytes ClapBox(uint32_t width, uint32_t height) {
  TBytes p;
  for (const uint32_t v : {width, 1u, height, 1u, 0u, 1u, 0u, 1u})
    Put(p, v, 4);
  return Box("clap", p);
}

TBytes ColrIccBox(const TBytes &profile) {
  TBytes p;
  PutType(p, "prof");
  Append(p, profile);
  return Box("colr", p);
}

TBytes AuxcAlphaBox() {
  const char urn[] = "urn:mpeg:mpegB:cicp:systems:auxiliary:alpha";
  return FullBox("auxC", 0, 0, TBytes(urn, urn + sizeof urn));
}

TBytes GridDescriptor(int rows, int columns, uint32_t width, uint32_t height) {
  const bool wide = width > 0xFFFF || height > 0xFFFF;
  TBytes p = {0, uint8_t(wide ? 1 : 0), uint8_t(rows - 1), uint8_t(columns - 1)};
  Put(p, width, wide ? 4 : 2);
  Put(p, height, wide ? 4 : 2);
  return p;
}

TBytes OverlayDescriptor(uint32_t width, uint32_t height,
                         const std::vector<std::pair<int32_t, int32_t>> &offsets) {
  TBytes p = {0, 1};
  for (int i = 0; i < 4; ++i)
    Put(p, 0xFFFF, 2);
  Put(p, width, 4);
  Put(p, height, 4);
  for (const auto &[x, y] : offsets) {
    Put(p, uint32_t(x), 4);
    Put(p, uint32_t(y), 4);
  }
  return p;
}

bool EncodeImage(TCraftCodec codec, int width, int height, TCodedImage &image, bool monochrome) {
  static const bool initialised = [] {
    heif_init(nullptr);
    return true;
  }();
  (void)initialised;
  heif_context *context = heif_context_alloc();
  heif_encoder *encoder = nullptr;
  const heif_compression_format format =
      codec == TCraftCodec::Hevc ? heif_compression_HEVC : heif_compression_AV1;
  if (heif_context_get_encoder_for_format(context, format, &encoder).code != heif_error_Ok) {
    heif_context_free(context);
    return false;
  }
  heif_encoder_set_lossy_quality(encoder, 50);
  // The fastest settings: the tests need valid streams, not good ones.
  if (codec == TCraftCodec::Hevc)
    heif_encoder_set_parameter_string(encoder, "preset", "ultrafast");
  else
    heif_encoder_set_parameter_integer(encoder, "speed", 9);
  heif_image *picture = nullptr;
  heif_image_create(width, height, monochrome ? heif_colorspace_monochrome : heif_colorspace_RGB,
                    monochrome ? heif_chroma_monochrome : heif_chroma_interleaved_RGB, &picture);
  const heif_channel channel = monochrome ? heif_channel_Y : heif_channel_interleaved;
  heif_image_add_plane(picture, channel, width, height, 8);
  int stride = 0;
  uint8_t *plane = heif_image_get_plane(picture, channel, &stride);
  const int channels = monochrome ? 1 : 3;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * channels; ++x)
      plane[size_t(y) * size_t(stride) + size_t(x)] =
          uint8_t((x / channels) * 255 / width + (x % channels) * 60 + y / 4);
  heif_image_handle *handle = nullptr;
  TBytes file;
  heif_writer writer = {1, WriteToVector};
  bool ok = heif_context_encode_image(context, picture, encoder, nullptr, &handle).code == heif_error_Ok &&
            heif_context_write(context, &writer, &file).code == heif_error_Ok;
  if (handle) heif_image_handle_release(handle);
  heif_image_release(picture);
  heif_encoder_release(encoder);
  heif_context_free(context);
  image = TCodedImage();
  ok = ok && TakeApart(file, image);
  image.Width = width;
  image.Height = height;
  return ok;
}

TCraftItem CodedItem(uint32_t id, const TCodedImage &image, uint32_t ispeWidth, uint32_t ispeHeight,
                     bool hidden) {
  TCraftItem item;
  item.Id = id;
  item.Type = image.Type;
  item.Hidden = hidden;
  item.Data = image.Data;
  item.Properties = {image.Config, IspeBox(ispeWidth, ispeHeight)};
  return item;
}

TBytes WriteCraftedHeif(const TCraftFile &file) {
  TBytes ftyp;
  PutType(ftyp, file.Major);
  Put(ftyp, 0, 4);
  for (const std::string &brand : file.Compatible)
    PutType(ftyp, brand);
  TBytes out = Box("ftyp", ftyp);
  if (!file.Meta) {
    for (const TBytes &box : file.BoxesBefore)
      Append(out, box);
    TBytes mdat;
    for (const TCraftItem &item : file.Items)
      Append(mdat, item.Data);
    Append(out, Box("mdat", mdat));
    for (const TBytes &box : file.BoxesAfter)
      Append(out, box);
    return out;
  }

  TBytes hdlr(4, 0); // pre_defined
  PutType(hdlr, "pict");
  hdlr.resize(hdlr.size() + 13, 0); // reserved, an empty name
  TBytes pitm;
  Put(pitm, file.Primary, 2);
  TBytes iinf;
  Put(iinf, file.Items.size(), 2);
  for (const TCraftItem &item : file.Items) {
    TBytes infe;
    Put(infe, item.Id, 2);
    Put(infe, 0, 2);
    PutType(infe, item.Type);
    infe.push_back(0);
    Append(iinf, FullBox("infe", 2, item.Hidden ? 1 : 0, infe));
  }
  TBytes ipco, ipma;
  Put(ipma, file.Items.size(), 4);
  size_t index = 0;
  for (const TCraftItem &item : file.Items) {
    Put(ipma, item.Id, 2);
    Put(ipma, item.Properties.size(), 1);
    for (const TBytes &property : item.Properties) {
      Append(ipco, property);
      Put(ipma, 0x8000 | ++index, 2); // essential, 15-bit index
    }
  }
  TBytes iprp = Box("ipco", ipco);
  Append(iprp, FullBox("ipma", 0, 1, ipma));
  TBytes iref;
  for (const TCraftReference &reference : file.References) {
    TBytes single;
    Put(single, reference.From, 2);
    Put(single, reference.To.size(), 2);
    for (const uint32_t to : reference.To)
      Put(single, to, 2);
    Append(iref, Box(reference.Type.c_str(), single));
  }
  TBytes idat;
  for (const TCraftItem &item : file.Items)
    if (item.InIdat) Append(idat, item.Data);

  // The meta box with the item locations given as placeholders first: its size does not
  // depend on their values, so the mdat's place is known once it is written.
  const auto meta = [&](uint64_t mdatData) {
    TBytes iloc = {0x44, 0x40}; // 4-byte offsets and lengths, 4-byte base offsets
    Put(iloc, file.Items.size(), 2);
    uint64_t inMdat = 0, inIdat = 0;
    for (const TCraftItem &item : file.Items) {
      Put(iloc, item.Id, 2);
      Put(iloc, item.InIdat ? 1 : 0, 2);
      Put(iloc, 0, 2);
      Put(iloc, item.InIdat ? 0 : mdatData, 4);
      Put(iloc, 1, 2);
      Put(iloc, item.InIdat ? inIdat : inMdat, 4);
      Put(iloc, item.Data.size(), 4);
      (item.InIdat ? inIdat : inMdat) += item.Data.size();
    }
    TBytes body = FullBox("hdlr", 0, 0, hdlr);
    Append(body, FullBox("pitm", 0, 0, pitm));
    Append(body, FullBox("iloc", 1, 0, iloc));
    Append(body, FullBox("iinf", 0, 0, iinf));
    Append(body, Box("iprp", iprp));
    if (!file.References.empty()) Append(body, FullBox("iref", 0, 0, iref));
    if (!idat.empty()) Append(body, Box("idat", idat));
    return FullBox("meta", 0, 0, body);
  };
  size_t before = out.size() + meta(0).size();
  for (const TBytes &box : file.BoxesBefore)
    before += box.size();
  Append(out, meta(before + 8));
  for (const TBytes &box : file.BoxesBefore)
    Append(out, box);
  TBytes mdat;
  for (const TCraftItem &item : file.Items)
    if (!item.InIdat) Append(mdat, item.Data);
  Append(out, Box("mdat", mdat));
  for (const TBytes &box : file.BoxesAfter)
    Append(out, box);
  return out;
}

} // namespace lorvane::test
