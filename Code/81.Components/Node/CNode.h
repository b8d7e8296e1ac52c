#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "81.Components/Component.h"
#include "89.Misc/HelperXmlParse.h"
#include "90.Utility/tstring.h"

namespace tdl {

class NObj;

// Links an object into the scene tree. Parents share ownership of their children; the
// link back is a plain pointer, so the tree owns downwards only. Each line entry of an
// object's state has its own copy of the links, so a rollback restores earlier links:
// change them only through the state pushed at the current line.
//
// The child list is shared until it changes: copies of a node (the line entries) and the
// walks over it hold the same list, and a change gives the changed node a list of its own.
class CNode : public CComponent {
public:
    using ChildList = std::vector<std::shared_ptr<NObj>>;

    CNode() = default;

    void Clone(std::unique_ptr<CComponent>& out) const override { out = std::make_unique<CNode>(*this); }
    void SaveToData(pugi::xml_node& components) const override;

    // How deep objects may nest, the children of a tree's top object (the root, the camera)
    // standing one deep: as deep as a slot holds them. A top object's `obj` element stands
    // at SysEntities/Camera/obj, each level below it in its parent's `children`, and an
    // object's own elements reach at most kObjectElements below its `obj`: a text box's ruby
    // box (properties, ruby, rubyText, obj), that box's glyphs (properties, text, line, obj)
    // and a glyph's shader values or running tween (components, CShaderCtrl, the shader,
    // shader_vars, val). So the deepest element stays within the reader's bound: 1016 levels.
    static constexpr std::size_t kTopObjectElement = 3;
    static constexpr std::size_t kElementsPerLevel = 2;
    static constexpr std::size_t kObjectElements = 13;
    static constexpr std::size_t kMaxTreeDepth =
        (NHelperXML::kMaxElementDepth - kTopObjectElement - kObjectElements) / kElementsPerLevel;

    // Makes `child` a child of this node's object (moving it from its old parent); true
    // when it is one afterwards. Refuses an object onto itself, onto a namesake, onto an
    // object below it, and where it would nest deeper than kMaxTreeDepth ("cannot make {}
    // a child of {}: objects would nest deeper than {} levels.").
    bool AddChild(const std::shared_ptr<NObj>& child);
    // The parent; null while this node's object is not alive.
    NObj* GetParent() const;
    // Sets the link only; the engine uses it to clear it.
    void SetParent(NObj* parent) { _parent = parent; }
    // The children now; the list may change as soon as the caller changes the tree.
    const ChildList& GetChildren() const;
    // The children now, kept as they are for the holder whatever happens to the node
    // afterwards: a walk holds them while its steps add or remove children. Null when
    // there are none.
    std::shared_ptr<const ChildList> ChildrenSnapshot() const { return _children; }

    // Detaches and destroys `child`; the child list is the caller's to edit.
    void remove_child(const std::shared_ptr<NObj>& child);
    // Detaches, destroys and drops every child the predicate selects; true when any went.
    bool RemoveChildrenIf(const std::function<bool(const std::shared_ptr<NObj>&)>& predicate);
    void RemoveAllChildren();
    // Drops the last child from the list only: its link to this parent stays.
    void PopLastChild();

    // The command line run when the object is destroyed, and the latest line macro when it
    // was kept; the only saved fields.
    tstring _on_destroy;
    std::uint64_t _on_destroy_macros_seen = 0;

    // A node with the saved command line and no links; null, after a failed check, for an
    // element of another name.
    static std::unique_ptr<CNode> CreateFromData(const pugi::xml_node& component_node);

private:
    // The list to change, made this node's own first while anyone else holds it.
    ChildList& EditChildren();

    NObj* _parent = nullptr;
    std::shared_ptr<ChildList> _children;
};

}  // namespace tdl
