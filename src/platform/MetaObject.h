#pragma once

#include "platform/Array.h"

#include <cstddef>

namespace pcl
{

// A node of the module's definition tree (module, processes, parameters,
// interfaces). Constructing an object attaches it as the last child of its
// parent; destroying an object destroys its children, and a child destroyed
// on its own leaves its parent's list.
class MetaObject
{
public:
   using size_type = std::size_t;

   explicit MetaObject( MetaObject* parent );
   virtual ~MetaObject();

   MetaObject( const MetaObject& ) = delete;
   MetaObject& operator =( const MetaObject& ) = delete;

   const MetaObject* Parent() const noexcept { return m_parent; }

   // Children in the order they were attached.
   size_type Length() const noexcept { return m_children.Length(); }
   const MetaObject* operator []( size_type index ) const noexcept { return m_children[index]; }

private:
   MetaObject* m_parent;
   Array<MetaObject*> m_children;

   void Detach( const MetaObject* child ) noexcept;
};

} // namespace pcl
