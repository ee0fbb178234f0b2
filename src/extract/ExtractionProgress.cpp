// The progress window's caption text.
#include "ExtractionProgress.h"

#include "NumberText.h"

namespace rvx {

std::string ProgressCaption(int layerNumber) {
  return "ZEZ map processing progress. Layer number:" + MessageNumber(std::int64_t{layerNumber});
}

}  // namespace rvx
