/*
 * Checks how a request address is turned into a packed asset. The fixture compresses two small
 * files into a table, and the tests pass addresses to answerAppRequest, expecting either the
 * original bytes with their content type or no answer at all.
 */
#include "app/scheme_handler.hpp"

#include <gtest/gtest.h>

#include "asset_packer/packer.hpp"

namespace orvalis {
namespace {

class SchemeAnswers : public ::testing::Test {
 protected:
  const std::string page = "<!doctype html><p>page</p>";
  // The length is given because the text starts with a NUL byte, where a plain C string would end:
  // three control bytes and four letters make 7.
  const std::string blob = std::string("\0\x01\x02slab", 7);
  // Members are initialised in the order they are declared, so the contents must stay above their
  // compressed forms, and those above the entries and the table.
  const std::string pageCompressed = brotliCompress(page);
  const std::string blobCompressed = brotliCompress(blob);
  const AssetEntry entries[2] = {
      {"/data/slab2.bin", blobCompressed, blob.size(), "application/octet-stream"},
      {"/index.html", pageCompressed, page.size(), "text/html; charset=utf-8"},
  };
  const AssetTable table{entries};
};

TEST_F(SchemeAnswers, ServesTableFilesWithTheirContentType) {
  // An empty path and `/` both mean the index page, the query and fragment are ignored, and `%69`
  // is decoded to `i` before the lookup.
  const std::pair<const char*, const std::string*> found[] = {
      {"orvalis://app/index.html", &page},
      {"orvalis://app/", &page},
      {"orvalis://app", &page},
      {"orvalis://app/index.html?lang=de#license", &page},
      {"orvalis://app/%69ndex.html", &page},
      {"orvalis://app/data/slab2.bin", &blob},
  };
  for (const auto& [url, content] : found) {
    const auto reply = answerAppRequest(table, QUrl(QString::fromLatin1(url)));
    ASSERT_TRUE(reply.has_value()) << url;
    EXPECT_EQ(reply->body.toStdString(), *content) << url;
  }
  EXPECT_EQ(answerAppRequest(table, QUrl("orvalis://app/index.html"))->contentType,
            "text/html; charset=utf-8");
  EXPECT_EQ(answerAppRequest(table, QUrl("orvalis://app/data/slab2.bin"))->contentType,
            "application/octet-stream");
}

TEST_F(SchemeAnswers, AnswersNotFoundForAnythingOutsideTheTableOrTheAppHost) {
  for (const char* url : {
           "orvalis://app/missing.js",
           "orvalis://app/INDEX.HTML",
           "orvalis://app/data/",
           "orvalis://app/data/slab2.bin/",
           "orvalis://app//index.html",
           "orvalis://other/index.html",
           "orvalis://app:8080/index.html",
           "orvalis://user@app/index.html",
           "https://app/index.html",
           "file:///index.html",
       })
    EXPECT_FALSE(answerAppRequest(table, QUrl(QString::fromLatin1(url))).has_value()) << url;
}

}  // namespace
}  // namespace orvalis
