// A small OpenDocument text document made with libzip for the merge tests: a paragraph with a
// span, a table "Results" of three columns and two rows, a section holding another "Results", and
// a table "Graphs" whose cell holds the chart frame "Knee" of "Object 1" with its cached preview.
// Also the readers the tests use on packages and the office program's conversion.
#pragma once

#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace odt_fixture {

// Builds OpenDocument files as strings, packs them into zip archives and reads such archives back
// for comparison. The markup functions feed DocumentEntries, whose ordered list of name and bytes
// goes to WritePackage; ReadPackage and EntryText return what an archive on disk holds.
// FlatDocument reuses the same fragments in one XML file, which Convert can hand to soffice. The
// functions share no state but this constant, and the ones that touch the disk report failure by
// false or an empty result. The constant neither begins nor ends with a space, so the text around
// it supplies both, and a prefix used in the content, styles or chart markup must be declared
// here.
inline const std::string kNamespaces =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
    "xmlns:chart=\"urn:oasis:names:tc:opendocument:xmlns:chart:1.0\" "
    "xmlns:dr3d=\"urn:oasis:names:tc:opendocument:xmlns:dr3d:1.0\" "
    "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
    "xmlns:chartooo=\"http://openoffice.org/2010/chart\"";

// The text goes into the markup as it is, so a caller must pass XML special characters already
// escaped.
inline std::string Cell(const std::string& text) {
  return "<table:table-cell office:value-type=\"string\"><text:p>" + text + "</text:p></table:table-cell>";
}

// The table "Results" and the opening of the table "Graphs" up to its chart frame "Knee".
inline std::string ResultsTableAndChartFrame() {
  // Five elements are left open at the end: the frame, its paragraph, the cell, the row and the
  // table "Graphs". Content and FlatDocument each add what the frame holds and then close them in
  // that order. The two empty cells of the second row are written out because Cell would give them
  // a string value type.
  return "<table:table table:name=\"Results\"><table:table-column table:number-columns-repeated=\"3\"/>"
         "<table:table-row>" +
         Cell("A") + Cell("B") + Cell("C") + "</table:table-row><table:table-row>" + Cell("r1") +
         "<table:table-cell><text:p/></table:table-cell><table:table-cell><text:p/></table:table-cell>"
         "</table:table-row></table:table>"
         "<table:table table:name=\"Graphs\"><table:table-column/><table:table-row><table:table-cell><text:p>"
         "<draw:frame draw:name=\"Knee\" svg:width=\"12cm\" svg:height=\"8cm\" text:anchor-type=\"as-char\">";
}

// The table "Results" inside the section comes before the top-level one, so a search that takes
// the first table of that name lands on the nested table. chartHref changes the object's link
// alone: the preview link, the manifest and the "Object 1" entries stay the same, which lets a
// test vary how the link is written.
inline std::string Content(const std::string& chartHref = "./Object 1") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content " + kNamespaces +
         " office:version=\"1.2\"><office:body><office:text>"
         "<text:p>Before <text:span>spanned</text:span> after</text:p>"
         "<text:section text:name=\"S\"><table:table table:name=\"Results\"><table:table-row>" +
         Cell("inside") +
         "</table:table-row></table:table></text:section>" +
         ResultsTableAndChartFrame() +
         "<draw:object xlink:href=\"" +
         chartHref +
         "\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/>"
         "<draw:image xlink:href=\"./ObjectReplacements/Object 1\" xlink:type=\"simple\" xlink:show=\"embed\" "
         "xlink:actuate=\"onLoad\"/></draw:frame></text:p></table:table-cell></table:table-row></table:table>"
         "</office:text></office:body></office:document-content>";
}

// The 12 by 8 cm size repeats that of the frame "Knee". FlatDocument cuts this text at the
// automatic-styles start tag and at the closing root tag, so both must keep their exact spelling.
inline std::string Chart() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content " + kNamespaces +
         " office:version=\"1.2\"><office:automatic-styles><style:style style:name=\"ch1\" style:family=\"chart\">"
         "<style:graphic-properties draw:stroke=\"none\"/></style:style></office:automatic-styles>"
         "<office:body><office:chart><chart:chart svg:width=\"12cm\" svg:height=\"8cm\" chart:class=\"chart:line\" "
         "chart:style-name=\"ch1\"><chart:plot-area chart:style-name=\"ch1\">"
         "<chart:axis chart:dimension=\"x\" chart:name=\"primary-x\"/><chart:axis chart:dimension=\"y\" "
         "chart:name=\"primary-y\"/><chart:series chart:values-cell-range-address=\"local-table.$B$2:.$B$3\" "
         "chart:class=\"chart:line\"/><chart:wall/></chart:plot-area><table:table table:name=\"local-table\">"
         "<table:table-rows><table:table-row>" +
         Cell("1") + "</table:table-row></table:table-rows></table:table></chart:chart></office:chart></office:body>"
         "</office:document-content>";
}

// Lists the entries of DocumentEntries except "mimetype" and the manifest itself, so an entry
// added there needs its line here. "/" and "Object 1/" have no entry of their own in the archive:
// they give the media types of the whole document and of the embedded chart.
inline std::string Manifest() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest:manifest "
         "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
         "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
         "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
         "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
         "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
         "<manifest:file-entry manifest:full-path=\"Object 1/content.xml\" manifest:media-type=\"text/xml\"/>"
         "<manifest:file-entry manifest:full-path=\"Object 1/\" manifest:version=\"1.2\" "
         "manifest:media-type=\"application/vnd.oasis.opendocument.chart\"/>"
         "<manifest:file-entry manifest:full-path=\"ObjectReplacements/Object 1\" "
         "manifest:media-type=\"application/x-openoffice-gdimetafile;windows_formatname=&quot;GDIMetaFile&quot;\"/>"
         "</manifest:manifest>";
}

using Entries = std::vector<std::pair<std::string, std::string>>;

// The order here becomes the order in the archive. "mimetype" stands first because OpenDocument
// wants it there, uncompressed, so that the type can be read at a fixed place. The preview is
// plain text, enough for comparing bytes but not a picture that can be drawn.
inline Entries DocumentEntries(const std::string& content = Content()) {
  return {{"mimetype", "application/vnd.oasis.opendocument.text"},
          {"content.xml", content},
          {"styles.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles " + kNamespaces +
                             " office:version=\"1.2\"/>"},
          {"Object 1/content.xml", Chart()},
          {"ObjectReplacements/Object 1", "a cached preview"},
          {"META-INF/manifest.xml", Manifest()}};
}

// Writes the entries in order: "mimetype" stored, the others deflated.
inline bool WritePackage(const std::string& path, const Entries& entries) {
  int error = 0;
  // An archive already at this path is replaced, not added to.
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) return false;
  for (const auto& [name, bytes] : entries) {
    // The final 0 leaves ownership with the caller: libzip keeps only a pointer to the bytes and
    // reads them in zip_close. The loop therefore binds by reference, as a copy made per turn
    // would be gone by then.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    // Without the overwrite flag a name that is already in the archive is refused, so a duplicate
    // in the list makes the function return false before anything is written.
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) return false;
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                             name == "mimetype" ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
  }
  // Compression and writing happen here, so a full disk or an unwritable folder shows up only in
  // this result.
  return zip_close(archive) == 0;
}

// One entry as stored: its place, method, compressed size, checksum and bytes.
struct StoredEntry {
  zip_int64_t index = -1;
  zip_uint16_t method = 0;
  // Counts the bytes in the archive, while the bytes field holds the content after decompression.
  // For "mimetype", which is stored, both are 39.
  zip_uint64_t compressedSize = 0;
  zip_uint32_t crc = 0;
  std::string bytes;
  // The index takes part too, so an entry with the same content at another place compares unequal.
  bool operator==(const StoredEntry&) const = default;
};

// A vector of pairs keeps the archive's order and any repeated names, which a map would lose. An
// archive that cannot be opened gives the same empty list as one without entries.
inline std::vector<std::pair<std::string, StoredEntry>> ReadPackage(const std::string& path) {
  std::vector<std::pair<std::string, StoredEntry>> entries;
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (archive == nullptr) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
    // The values follow the order of the fields in StoredEntry. The string gets its full
    // uncompressed size first, since zip_fread fills an existing buffer; if the entry cannot be
    // opened it stays all null characters.
    StoredEntry entry{i, stat.comp_method, stat.comp_size, stat.crc, std::string(stat.size, '\0')};
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    if (file != nullptr) {
      zip_fread(file, entry.bytes.data(), entry.bytes.size());
      zip_fclose(file);
    }
    entries.emplace_back(stat.name, entry);
  }
  // Closes without writing. The names from zip_stat_index belong to the archive, so they must be
  // copied into the list before this call.
  zip_discard(archive);
  return entries;
}

// Reads the whole package on each call and returns the first match. A missing entry, an empty one
// and an unreadable package all give an empty string.
inline std::string EntryText(const std::string& path, const std::string& name) {
  for (const auto& [entry, stored] : ReadPackage(path)) {
    if (entry == name) return stored.bytes;
  }
  return {};
}

// Binary mode keeps CRLF line ends as they are on disk. A file that cannot be opened reads as
// empty.
inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The office program's conversion of documents into outFolder (a private profile under it);
// false when it is not installed or fails.
inline bool OfficeAvailable() { return std::system("command -v soffice > /dev/null 2>&1") == 0; }
// The profile of its own keeps the run apart from an office program already open under the user's
// profile. The result is the exit status alone; no converted file is looked for.
inline bool Convert(const std::vector<std::string>& documents, const std::string& format, const std::string& outFolder) {
  // In the C locale: the office program writes numbers in its user's locale ("0,5").
  std::string command = "env LC_ALL=C.UTF-8 LANGUAGE= soffice -env:UserInstallation=file://" + outFolder + "/profile --headless --convert-to " +
                        format + " --outdir '" + outFolder + "'";
  // All documents go into one run, so the program starts once for the whole list.
  for (const std::string& document : documents) command += " '" + document + "'";
  // The shell opens the log before it starts the program, so outFolder must already exist or the
  // command fails.
  command += " > '" + outFolder + "/convert.log' 2>&1";
  return std::system(command.c_str()) == 0;
}

// The same tables as a flat document (one XML file, the chart inline) for the office program to
// write as a package of its own: its entries, their order and the sizes before content.xml are
// then the office program's, not ours.
inline std::string FlatDocument() {
  const std::string chart = Chart();
  // Drops the XML declaration and the chart's root start tag with its namespaces; the flat
  // document's root declares the same ones, so the prefixes still resolve. Were the tag not found,
  // substr would throw.
  const std::string chartBody = chart.substr(chart.find("<office:automatic-styles>"));
  // Unlike Content, this has no section with a second "Results" and no preview image in the frame.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document " + kNamespaces +
         " office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:body>"
         "<office:text><text:p>Before <text:span>spanned</text:span> after</text:p>" +
         ResultsTableAndChartFrame() +
         "<draw:object><office:document office:version=\"1.2\" "
         "office:mimetype=\"application/vnd.oasis.opendocument.chart\">" +
         chartBody.substr(0, chartBody.rfind("</office:document-content>")) +
         "</office:document></draw:object></draw:frame></text:p></table:table-cell></table:table-row></table:table>"
         "</office:text></office:body></office:document>";
}

}  // namespace odt_fixture
