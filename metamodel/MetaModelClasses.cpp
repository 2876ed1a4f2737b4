/*
 * Registers the meta-model's classes in one call, so that an archive can create them from the
 * class names in its records. It has to run before such an archive is read.
 */
#include "metamodel/MetaModelClasses.h"

#include "framework/RuntimeClass.h"
#include "metamodel/AssociationContainers.h"
#include "metamodel/CustomerIORoot.h"
#include "metamodel/Delegate.h"
#include "metamodel/MetaObject.h"
#include "metamodel/RefCount.h"
#include "metamodel/Segment2D.h"
#include "metamodel/Segment3D.h"

// A new stored class must be added to this list; CEnumCache is absent because it has no archive
// form.
void RegisterMetaModelClasses()
{
    CRuntimeClass::Register({RUNTIME_CLASS(CMetaObject), RUNTIME_CLASS(CObjectType),
                             RUNTIME_CLASS(CAttributeType), RUNTIME_CLASS(CAssociation),
                             RUNTIME_CLASS(CAssociationMap), RUNTIME_CLASS(CAssociationList),
                             RUNTIME_CLASS(CAssociationArray), RUNTIME_CLASS(CDelegate),
                             RUNTIME_CLASS(CRefCount), RUNTIME_CLASS(CCustomerIORoot),
                             RUNTIME_CLASS(CCustomerIOTest), RUNTIME_CLASS(CVersionTest),
                             RUNTIME_CLASS(CSegment3D), RUNTIME_CLASS(CSegment2D)});
}
