#pragma once
// A site's account codes with their extension and trunk add codes, on the
// shared sorted list view.
#include <memory>
#include <string>

#include "main/sites/site_codes.h"
#include "shared/ui/sorted_list_view.h"

class QLineEdit;

namespace ovira {

namespace detail {
// Owns the editor so that it exists before the view that shows it.
struct SiteCodeEditorOwner {
  SiteCodeEditorOwner(SiteSettings& sites, int site) : owned(std::make_unique<SiteCodeEditor>(sites, site)) {}
  std::unique_ptr<SiteCodeEditor> owned;
};
}  // namespace detail

class FrmMenuSiteCode final : private detail::SiteCodeEditorOwner, public SortedListView {
 public:
  FrmMenuSiteCode(SiteSettings& sites, int site, const std::string& back_colour, QWidget* parent = nullptr);

  QLineEdit* Text2() const { return ext_; }
  QLineEdit* Text3() const { return trunk_; }

 private:
  QLineEdit* ext_ = nullptr;
  QLineEdit* trunk_ = nullptr;
};

}  // namespace ovira
