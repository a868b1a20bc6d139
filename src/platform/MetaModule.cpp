/*
 * MetaModule keeps one module per library in a file-level pointer. The constructor registers the
 * module, and the destructor clears the pointer only when this object is the one registered.
 * Processes and Interfaces filter the module's children by dynamic type.
 */
#include "platform/MetaModule.h"

#include "platform/Error.h"
#include "platform/MetaProcess.h"
#include "platform/ProcessInterface.h"

namespace pcl
{

namespace
{
// This is null until a MetaModule is constructed. MetaProcess requires it to be set before any
// process can be created.
MetaModule* s_registeredModule = nullptr;

// Keeps the children that are of type T, in the order they were attached. Children of other types
// are skipped.
template <class T>
Array<const T*> ChildrenOfType( const MetaObject& parent )
{
   Array<const T*> found;
   for ( MetaObject::size_type i = 0; i < parent.Length(); ++i )
      if ( const T* child = dynamic_cast<const T*>( parent[i] ) )
         found.Add( child );
   return found;
}
} // namespace

MetaModule::MetaModule() : MetaObject( nullptr )
{
   // A second module object throws here. The first module stays registered.
   if ( s_registeredModule != nullptr )
      throw Error( "MetaModule: Module redefinition not allowed" );
   s_registeredModule = this;
}

MetaModule::~MetaModule()
{
   // The check keeps a module that never became the registered one from clearing another module's
   // registration.
   if ( s_registeredModule == this )
      s_registeredModule = nullptr;
}

void MetaModule::GetReleaseDate( int& year, int& month, int& day ) const
{
   // By default all three parts of the release date are zero.
   year = month = day = 0;
}

Array<const MetaProcess*> MetaModule::Processes() const
{
   return ChildrenOfType<MetaProcess>( *this );
}

Array<const ProcessInterface*> MetaModule::Interfaces() const
{
   return ChildrenOfType<ProcessInterface>( *this );
}

MetaModule* RegisteredModule() noexcept
{
   return s_registeredModule;
}

} // namespace pcl
