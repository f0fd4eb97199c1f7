export function App() {
  return (
    <main className="zarvo-app">
      <h1>Zarvo PDF</h1>
    </main>
  );
}
