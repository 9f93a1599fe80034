/*
 * Computes deform lengths: nine weighted floats, three influences, give six.
 */
#include "skeleton/Attachment.h"

namespace skel {

int VertexData::deformLength() const {
  return weighted() ? int(vertices.size() / 3) * 2 : vertexCount * 2;
}

} // namespace skel
