// The products document: vitamins, units, meals, culinary kinds, and products with their group,
// unit, composition, vitamin contents and seasonal losses.
#include "data.h"
#include "samples.h"

namespace samples {

QByteArray productsDocument() {
    return newdatabase::package::productsDocument(
        {data::vitamins(), data::units(), data::meals(), data::culinaryKinds(), data::products()});
}

}  // namespace samples
