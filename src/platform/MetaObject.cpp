/*
 * MetaObject keeps each parent's list of children in step with the lifetimes of those children.
 */
#include "platform/MetaObject.h"

namespace pcl
{

MetaObject::MetaObject( MetaObject* parent ) : m_parent( parent )
{
   // A new child is attached at the end of the list, so the order of construction is the order of
   // the children.
   if ( m_parent != nullptr )
      m_parent->m_children.Add( this );
}

MetaObject::~MetaObject()
{
   // Take the list first, so the children's own detaching finds nothing.
   Array<MetaObject*> children = std::move( m_children );
   // Children are deleted in reverse order of attachment, last first.
   for ( size_type i = children.Length(); i > 0; --i )
      delete children[i - 1];
   // Detaching from the parent keeps the parent's list free of a destroyed object.
   if ( m_parent != nullptr )
      m_parent->Detach( this );
}

void MetaObject::Detach( const MetaObject* child ) noexcept
{
   for ( size_type i = 0; i < m_children.Length(); ++i )
      if ( static_cast<const Array<MetaObject*>&>( m_children )[i] == child )
      {
         // Only the first matching entry is removed.
         m_children.Remove( i );
         return;
      }
}

} // namespace pcl
